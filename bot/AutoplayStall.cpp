#include "bot/Autoplay.h"

#include <numeric>

#include "platform/Scene.h"
#include "state/FishManager.h"
#include "state/GameManager.h"

// The guard against a stall: whatever the goals and detours make of a place the bot cannot get
// out of, a game in which nothing changes for a long while makes it drop every plan, get clear
// of where it stands, and choose afresh.

namespace netful {

namespace {

constexpr double kStallAfter = 90;  // game seconds with no change in the game's progress
constexpr double kShakeLoose = 3;   // seconds of going one way, to get clear of what held the bot

// Everything a working bot changes, sooner or later: coins, fish carried, on the trolley and in
// the tanks, what is bought, and whether it is at sea.
long long ProgressMark(Scene& scene, const GameManager& gm) {
    long long mark = gm.coinAmount * 1000003LL + gm.playerCurrentItem * 1009LL + gm.trolleyFishCount * 31LL +
                     gm.playerLevel * 7LL + gm.expandPrice * 7919LL + (gm.inBoat ? 3 : 0) +
                     gm.landExpansionStatus * 104729LL;
    if (const FishManager* fm = scene.Instance<FishManager>())
        mark += std::accumulate(fm->tankFishCounts.begin(), fm->tankFishCounts.end(), 0LL) * 65537LL;
    return mark;
}

// Eight ways out, picked by the bot's own numbers: no trig, so every build picks the same.
Vec2 Heading(uint64_t draw) {
    constexpr float kDiagonal = 0.70710678f;
    static const Vec2 kWays[] = {{1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
                                 {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    return kWays[draw % 8];
}

}  // namespace

bool Autoplay::ShakeLooseIfStalled(Scene& scene, GameManager& gm) {
    double now = scene.GetTime().time;
    if (now < shakeUntil_) {
        doing_ = "get clear";
        thumb_.Hold(scene, shakeDirection_);
        return true;
    }
    long long mark = ProgressMark(scene, gm);
    if (mark != stallMark_) {
        stallMark_ = mark;
        stallMarkAt_ = now;
        return false;
    }
    if (now - stallMarkAt_ < kStallAfter) return false;
    // Nothing has moved on for a long while: forget what was given up on and where it was going.
    stallMarkAt_ = now;
    bans_.clear();
    ignoredFish_.clear();
    chased_.Reset();
    waitingSince_ = -1;
    goal_ = Goal::None;
    wasInside_ = false;
    shakeDirection_ = Heading(random_.Next());
    shakeUntil_ = now + kShakeLoose;
    doing_ = "get clear";
    thumb_.Hold(scene, shakeDirection_);
    return true;
}

}  // namespace netful
