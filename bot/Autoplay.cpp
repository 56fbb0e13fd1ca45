#include "bot/Autoplay.h"

#include <algorithm>

#include "boat/ShipUpgrade.h"
#include "bot/ZoneShapes.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "presentation/WelcomeBack.h"
#include "state/GameManager.h"
#include "state/Tags.h"

// The bot's frame: the zones it knows of, the goals it has given up on a while, the taps it
// makes; what it goes after and how it gets there are in AutoplayChoice.cpp and
// AutoplaySteering.cpp.

namespace netful {

namespace {

constexpr int kTapPointer = 1;
constexpr double kZonesEvery = 0.5;   // seconds between looks for shown zones
constexpr double kPanelPause = 0.45;  // seconds between taps on the station's panel

// The zones the bot goes to.
constexpr std::string_view kZoneTags[] = {tags::kBoatZone,      tags::kTankStoreArea,  tags::kFishStoreArea,
                                          tags::kTankSpawnArea, tags::kLandExpandArea, tags::kFishSellArea,
                                          tags::kMoneyStash,    tags::kCashierPad};

void Collect(SceneObject* o, std::vector<Handle<SceneObject>>& out) {
    if (!o->ActiveSelf()) return;
    if (!o->tag.empty())
        for (std::string_view tag : kZoneTags)
            if (o->tag == tag && o->GetComponent<Collider>()) {
                out.push_back(o);
                break;
            }
    // A fish field holds only its fish, thousands of them and never a zone.
    if (o->GetComponent<FishSpawnManager>()) return;
    for (SceneObject* c : o->Children()) Collect(c, out);
}

}  // namespace

// The odd multiplier keeps different seeds different when the product wraps at 64 bits, and the
// added constant gives seed 0 a nonzero start.
Autoplay::Autoplay(uint64_t seed, AutoplaySettings settings)
    : settings_(settings), random_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}

// With a null zone the point stays at the origin, so the caller has to set it.
Autoplay::Target Autoplay::ZoneTarget(Goal g, SceneObject* zone, bool enter, std::string what) {
    Target t;
    t.goal = g;
    t.zone = zone;
    if (zone) t.point = AroundZone(*zone, 0).center;
    t.enter = enter;
    t.what = std::move(what);
    return t;
}

void Autoplay::RefreshZones(Scene& scene) {
    double now = scene.GetTime().time;
    // The negative start value forces a first look. Between looks the list can be half a second
    // old, so its readers check again that a zone is still shown.
    if (zonesAt_ >= 0 && now - zonesAt_ < kZonesEvery) return;
    zonesAt_ = now;
    zones_.clear();
    for (SceneObject* root : scene.Roots()) Collect(root, zones_);
}

bool Autoplay::Banned(Goal g, int index, double now) const {
    for (const BanEntry& b : bans_)
        if (b.goal == g && b.index == index && now < b.until) return true;
    return false;
}

void Autoplay::Ban(Goal g, int index, double now, double seconds) {
    // Expired bans are dropped here, so the list does not grow with the length of the game. A ban
    // of 5 seconds made at 10 holds until just before 15.
    bans_.erase(std::remove_if(bans_.begin(), bans_.end(), [&](const BanEntry& b) { return b.until <= now; }),
                bans_.end());
    bans_.push_back({g, index, now + seconds});
}

void Autoplay::Tap(Scene& scene, Button* button) {
    if (!button) return;
    auto* rect = button->Object().GetComponent<RectTransform>();
    if (!rect) return;
    tapAt_ = rect->ScreenRect().Center();
    scene.Service<Input>().Push({PointerPhase::Down, kTapPointer, tapAt_});
    tapping_ = true;
}

void Autoplay::RunStationPanel(Scene& scene) {
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    double now = scene.GetTime().time;
    thumb_.Let(scene);
    if (now < panelReadyAt_ || !su->canSwitch) return;
    int best = static_cast<int>(su->boatObjects.size()) - 1;
    panelReadyAt_ = now + kPanelPause;
    // Stepping right only, one boat per pause: with three boats and index 0, two taps reach index
    // 2 and a third closes the panel.
    if (su->curBoatIndex != best) {
        doing_ = "choose a bigger boat";
        Tap(scene, su->btnRight.Get());
    } else {
        doing_ = "close the station";
        Tap(scene, su->btnCross.Get());
        stationDone_ = true;
    }
}

void Autoplay::BeforeFrame(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    if (!gm || !gm->player || !gm->boatObject) return;
    Input& input = scene.Service<Input>();
    if (tapping_) {
        input.Push({PointerPhase::Up, kTapPointer, tapAt_});
        tapping_ = false;
        return;
    }
    double now = scene.GetTime().time;
    RefreshZones(scene);

    // Back to a shop that kept selling: the card is closed as a person closes it.
    if (WelcomeBack* welcome = scene.Instance<WelcomeBack>(); welcome && welcome->Shown()) {
        doing_ = "close the welcome";
        Tap(scene, welcome->btnCollect.Get());
        return;
    }
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    if (su && su->upgrading) {
        RunStationPanel(scene);
        return;
    }
    if (gm->inBoat && !wasInBoat_) {
        atSeaSince_ = now;
        lastFishSeen_ = now;
    }
    wasInBoat_ = gm->inBoat;

    if (ShakeLooseIfStalled(scene, *gm)) return;
    Target t = gm->inBoat ? ChooseAtSea(scene, *gm) : ChooseOnLand(scene, *gm);
    doing_ = t.what;
    Steer(scene, *gm, t);
}

}  // namespace netful
