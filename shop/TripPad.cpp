/*
 * Takes the player from a won map to another by boat. PlayerStays checks Open, asks the game for
 * the SailTo verb and, if that reports Sailed, starts the Sail routine, which moves boat and
 * player and finally requests the target scene. TripDock decides separately whether the pad is
 * shown, from the same MapWon query that Open uses.
 */
#include "shop/TripPad.h"

#include "platform/DesignCheck.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneSwitch.h"
#include "player/CameraController.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "rules/Verbs.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/MapPreferences.h"
#include "state/Maps.h"

namespace netful {

void TripPad::Reflect(Fields& f) {
    f("targetMap", targetMap);
    f("fare", fare);
    f("leadsHome", leadsHome);
    f("boat", boat);
    f("sailSeconds", sailSeconds);
    f("sailSpeed", sailSpeed);
}

void TripPad::ReflectState(Fields& f) {
    f("sailing", sailing_);
}

// Gathers the problems into one text, so several wrong fields can be put right at once.
std::string TripPad::CheckDesign() const {
    DesignProblems p;
    if (MapScenePath("", targetMap).empty())
        p.Add("field targetMap: " + std::to_string(targetMap) + " is no map; give one of 0 to " +
              std::to_string(kMapCount - 1));
    p.Add(NeedObject(*this, "boat", boat, "the player is seen sailing off in it"));
    if (sailSeconds <= 0) p.Add("field sailSeconds: must be above 0 (seconds)");
    if (fare < 0) p.Add("field fare: " + std::to_string(fare) + " is below 0; give the coins to bring, or 0");
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "setting sail is a verb of the game"));
    return p.Text();
}

bool TripPad::Open(const GameState& state) const {
    return MapWon(state) && state.wallet.coins >= fare;
}

// Reads the other map's entries in the save, but compares its level with this map's tank count:
// with 6 tanks here, level 6 counts as won and 5 does not. Without a store the answer is false, so
// an outward pad goes on leading.
bool TripPad::TargetWon(const GameState& state) const {
    Preferences* store = GetScene().TryService<Preferences>();
    if (!store) return false;
    MapPreferences there(*store, targetMap);
    return there.GetInt(kLandBoughtKey.key, 0) == 1 &&
           there.GetInt(kLevelKey.key, 0) >= static_cast<int>(state.tanks.list.size());
}

bool TripPad::Leads(const GameState& state) const {
    return Open(state) && (leadsHome || !TargetWon(state));
}

// Can be called again while the player stands here, so sailing_ guards against a second sail. A
// refused verb changes nothing, and a later call tries again.
void TripPad::PlayerStays(PlayerCollision& pc, Collider&) {
    GameManager* gm = pc.gm;
    if (sailing_ || !gm || !Open(gm->session.State(GetScene()))) return;
    Events sailed = gm->Do(SailTo, targetMap);
    if (!Find(sailed, EventKind::Sailed)) return;
    sailing_ = true;
    StartRoutine(Sail(*gm));
}

// The player sits in the trip boat as it leaves the dock, the camera on the boat; then the other
// map. The player's own moves are overridden meanwhile: they are aboard.
Routine TripPad::Sail(GameManager& gm) {
    // Held as a handle because the player could be destroyed during one of the waits.
    Handle<SceneObject> player = gm.player;
    SceneObject& ship = *boat;
    if (auto* camera = GetScene().Instance<CameraController>()) camera->_target = ship.Self();
    float sailed = 0;
    // At the defaults, 4 s at 7 units a second take the boat about 28 units out; the last frame
    // may carry it slightly further.
    while (sailed < sailSeconds) {
        co_await Wait(0);
        float dt = GameTime().deltaTime;
        sailed += dt;
        ship.SetPosition(ship.Position() + Vec3(0, 0, sailSpeed * dt));
        if (player) player->SetPosition(ship.Position());
    }
    // sailing_ is still true here, so the pad starts no second trip while the scene change is
    // pending.
    if (auto* next = GetScene().TryService<SceneSwitch>()) next->Request(MapScenePath("", targetMap));
}

void TripDock::Reflect(Fields& f) {
    f("pad", pad);
}

std::string TripDock::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedObject(*this, "pad", pad, "it is shown once the map is won"));
    if (pad && !pad->GetComponent<TripPad>()) p.Add("field pad: " + pad->Path() + " has no TripPad; add one");
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "the pad shows once the game state says the map is won"));
    return p.Text();
}

// Checks the game state each late frame, and calls SetActive only when the pad's own state differs
// from it.
void TripDock::LateFrameStep() {
    GameManager* gm = Instance<GameManager>();
    if (!pad || !gm) return;
    bool won = MapWon(gm->session.State(GetScene()));
    if (pad->ActiveSelf() != won) pad->SetActive(won);
}

}  // namespace netful
