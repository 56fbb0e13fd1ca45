#pragma once
// A player that plays the island by itself, through the same touches a person makes: it drags
// the on-screen joystick and taps buttons, and reads the game state only to decide. It never
// writes game state.
//
// Call BeforeFrame once before every frame; it queues that frame's touches. The same seed and
// the same game always give the same touches.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bot/BotRandom.h"
#include "bot/Thumb.h"
#include "bot/TouchBot.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace netful {

class Scene;
class GameManager;
class Button;

struct AutoplaySettings {
    int stationAfterTanks = 3;     // tanks to own (or the new land) before sailing to the station
    double longestTrip = 120;      // game seconds at sea before sailing home with any catch
    double emptySeaGiveUp = 25;    // seconds with no catchable fish in sight before landing
    int smallestPayment = 60;      // coins worth walking to a pad for, unless they cover the price
    double waitForCustomers = 20;  // seconds to wait at the counter for customers on their way
    int keepInTank = 3;            // fish stored by hand per tank; the rest go to market by trolley
};

class Autoplay : public TouchBot {
public:
    explicit Autoplay(uint64_t seed, AutoplaySettings settings = {});

    void BeforeFrame(Scene& scene) override;
    // What the bot is after now ("fishing", "buy tank 2", ...), for messages and tests.
    const std::string& Doing() const override { return doing_; }

private:
    enum class Goal {
        None,
        Collect,
        Sell,
        Store,
        Unload,
        BuyTank,
        Expand,
        Hire,
        WaitCustomers,
        Board,
        Fish,
        Land,
        Station,
        Sail  // to the next map, from the dock's pad of a won map
    };
    // One place to go: a point, and the zone it is inside of, if any.
    struct Target {
        Goal goal = Goal::None;
        Vec3 point{0, 0, 0};
        Handle<SceneObject> zone;
        int index = -1;      // tank or species the goal is about
        bool enter = false;  // the zone acts on entering: stepping out and in again repeats it
        std::string what;
    };
    // What to go after next (AutoplayChoice.cpp).
    Target ChooseOnLand(Scene& scene, GameManager& gm);
    Target ChooseAtSea(Scene& scene, GameManager& gm);
    bool Reachable(Scene& scene, GameManager& gm, Vec3 from, Vec3 to) const;
    // The stick toward the target, round what is in the way (AutoplaySteering.cpp).
    void Steer(Scene& scene, GameManager& gm, const Target& t);
    void RunStationPanel(Scene& scene);
    void Tap(Scene& scene, Button* button);
    void RefreshZones(Scene& scene);
    // The guard against a stall (AutoplayStall.cpp): true while it steers the bot clear.
    bool ShakeLooseIfStalled(Scene& scene, GameManager& gm);
    bool Banned(Goal g, int index, double now) const;
    void Ban(Goal g, int index, double now, double seconds);
    static Target ZoneTarget(Goal g, SceneObject* zone, bool enter, std::string what);

    AutoplaySettings settings_;
    BotRandom random_;
    std::string doing_ = "starting";

    // The zones of the scene by tag, found again once in a while (zones are shown and hidden).
    double zonesAt_ = -1;
    std::vector<Handle<SceneObject>> zones_;

    // The joystick, as the bot's thumb holds it.
    Thumb thumb_;
    // A button pressed in the last frame, to release now.
    bool tapping_ = false;
    Vec2 tapAt_{0, 0};
    double panelReadyAt_ = 0;

    // Progress toward the current target, to notice being stuck.
    Goal goal_ = Goal::None;
    int goalIndex_ = -1;
    double goalSince_ = 0;
    float bestDistance_ = 1e9f;
    double bestAt_ = 0;
    int detours_ = 0;
    double detourUntil_ = -1;
    Vec3 lastPlace_{0, 0, 0};
    double lastMovedAt_ = 0;
    Vec2 detourDirection_{0, 0};
    float detourSide_ = 1;
    double stepOutUntil_ = -1;
    bool wasInside_ = false;
    double insideSince_ = 0;
    long long lastProgress_ = 0;
    double progressAt_ = 0;
    struct BanEntry {
        Goal goal;
        int index;
        double until;
    };
    std::vector<BanEntry> bans_;

    bool stationDone_ = false;
    double atSeaSince_ = 0;
    double lastFishSeen_ = 0;
    bool wasInBoat_ = false;
    Handle<SceneObject> chased_;
    double chasedSince_ = 0;
    Vec3 chaseDirection_{0, 0, 0};  // kept while near the fish, so the boat sails over it
    std::vector<std::pair<Handle<SceneObject>, double>> ignoredFish_;  // fish let go, until when
    std::vector<Handle<SceneObject>> paid_;  // queued customers the counter has already seen
    double waitingSince_ = -1;

    // The game's progress as the stall guard last saw it change, and the way out it is taking.
    long long stallMark_ = 0;
    double stallMarkAt_ = 0;
    double shakeUntil_ = -1;
    Vec2 shakeDirection_{0, 0};
};

}  // namespace netful
