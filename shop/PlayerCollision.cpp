/*
 * Passes the player's trigger contacts to the Zone behaviour on the touched object, and moves the
 * player between walking and sailing. Pads add a wait, kept by StandOnPad and LeavePad, before
 * PlayerStays is called. Storing runs apart from the contacts, in PhysicsStep, for as long as the
 * storing flag is set. BoardBoat and LeaveBoat change the shared game state at once and leave the
 * rest to a completion call when the player's glide ends. FirstFrame has to come first, since it
 * fills the manager pointers.
 */
#include "shop/PlayerCollision.h"

#include <string>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/DesignCheck.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "player/CameraController.h"
#include "player/PlayerAnimController.h"
#include "player/PlayerMovement.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "shop/CustomerManager.h"
#include "shop/TankStock.h"
#include "shop/Zone.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kBoatFov = 70;        // degrees
constexpr float kFootFov = 65;        // degrees
constexpr float kFovTime = 0.5f;      // seconds
constexpr float kBoardTime = 0.7f;    // seconds
constexpr float kLandTime = 0.5f;     // seconds
// The boat's glide home far outlasts the player's 0.5 s landing, so the player can be ashore, or
// boarding again, while it still moves.
constexpr float kBoatReturnTime = 3;  // seconds
constexpr float kBoatWaitYaw = -90;   // degrees
// Longer than both glides: after a 0.7 s boarding the zone just used stays off for about another
// 2.3 s.
constexpr float kZoneLockout = 3;     // seconds

void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void SetParam(PlayerMovement& pm, const char* name, bool value) {
    if (pm._animController && pm._animController->_animator)
        pm._animController->_animator->SetBool(name, value);
}

void ShowCarriedCount(Scene& scene, bool shown) {
    if (UIManager* um = scene.Instance<UIManager>()) um->ShowCarriedLabel(shown);
}

void PlayMountBoat(Scene& scene) {
    Sound(scene, Moment::Boarding);
}

}  // namespace

// Gathers its findings instead of returning at the first one. The store area and pad checks apply
// only when an object with that tag is in the scene.
std::string PlayerCollision::CheckDesign() const {
    // The boat and the places boarding uses are the game state's fields; it checks them.
    DesignProblems p;
    p.Add(
        NeedInScene<GameManager>(*this, "GameManager", "boarding and the shop's zones read the game state"));
    p.Add(NeedInScene<FishManager>(*this, "FishManager",
                                   "landing hands the carried fish to the trolley by species"));
    const Scene& scene = GetScene();
    const GameManager* game = FindInScene<GameManager>(scene);

    for (std::string_view tag : {tags::kTankStoreArea, tags::kBbqStoreArea}) {
        const SceneObject* area = FindTaggedInScene(scene, tag);
        if (!area) continue;
        if (!area->Parent())
            p.Add("the " + std::string(tag) + " zone " + area->Path() +
                  " is a top object; stored fish fly into its parent (the tank): put it under one");
        // The fish's starting point is read with GetChild(1), so two children are the least that
        // works; a player with one child has index 0 only.
        if (game && game->player && game->player->ChildCount() < 2)
            p.Add("the player " + game->player->Path() + " has " +
                  std::to_string(game->player->ChildCount()) +
                  " children; stored fish leave from its second one: give it two");
    }
    for (std::string_view tag : {tags::kTankSpawnArea, tags::kLandExpandArea})
        if (const SceneObject* pad = FindTaggedInScene(scene, tag))
            p.Add(NeedInScene<LevelManager>(
                *this, "LevelManager",
                "the " + std::string(tag) + " pad " + pad->Path() + " pays into its tanks"));
    return p.Text();
}

void PlayerCollision::FirstFrame() {
    gm = Instance<GameManager>();
    lm = Instance<LevelManager>();
    fm = Instance<FishManager>();
    cm = Instance<CustomerManager>();
    StartRoutine(RestackAfterLaunch());
}

Routine PlayerCollision::RestackAfterLaunch() {
    // One frame on, every first-frame call has restored its part of the save.
    co_await Wait(0);
    // A launch aboard needs no hand-over here, since LandingComplete does it once the player comes
    // ashore.
    if (!gm->inBoat) TrolleyHandOver();
}

void PlayerCollision::PhysicsStep() {
    if (storing) StoreFish();
}

void PlayerCollision::StoreFish() {
    TankStock::Step(*this);
}

void PlayerCollision::OnTriggerEnter(Collider& other) {
    if (Zone* zone = ZoneOf(other)) zone->PlayerEnters(*this, other);
}

void PlayerCollision::OnTriggerStay(Collider& other) {
    Zone* zone = ZoneOf(other);
    if (!zone) return;
    if (!zone->IsPad()) {
        zone->PlayerStays(*this, other);
        return;
    }
    // Runs on each stay step, because it advances the wait and refreshes the ring even while it
    // returns false; the ring thus fills before the pad takes coins.
    if (!StandOnPad(other)) return;
    zone->PlayerStays(*this, other);
    // What is still due, as the step just left it.
    ShowPadRing();
}

void PlayerCollision::OnTriggerLeave(Collider& other) {
    Zone* zone = ZoneOf(other);
    if (!zone) return;
    zone->PlayerLeaves(*this, other);
    if (zone->IsPad()) LeavePad(other);
}

Zone* PlayerCollision::ZoneOf(Collider& other) {
    // The first live, enabled Zone component wins, so a second one on the same object is ignored
    // and a disabled zone counts as none.
    for (const auto& c : other.Object().Components())
        if (auto* zone = dynamic_cast<Zone*>(c.get()); zone && c->Alive() && c->enabled) return zone;
    return nullptr;
}

void PlayerCollision::Reflect(Fields& f) {
    f("padDwell", padDwell);
    f("padRing", padRing);
    f("salePopupPrefab", salePopupPrefab);
}

// Values that change in play, apart from the design fields in Reflect. The members of padStand are
// listed one by one, so a new one is included only when added here.
void PlayerCollision::ReflectState(Fields& f) {
    f("atStash", atStash);
    f("padUnder", padStand.pad);
    f("padFeet", padStand.last);
    f("padStood", padStand.stood);
    f("padOn", padStand.on);
}

// Needs a player with PlayerMovement, a seat and a boat with at least one child, all used
// unchecked. inBoat turns true here, while the player is still gliding for 0.7 s; the movement
// lock and the change to the idle animation wait for BoardingComplete.
void PlayerCollision::BoardBoat(SceneObject& zone) {
    SceneObject& player = *gm->player;
    PlayerMovement& pm = *player.GetComponent<PlayerMovement>();
    CameraController* cc = Instance<CameraController>();
    Tweens& tweens = GetScene().Service<Tweens>();

    // A boat still gliding home from the last landing would carry the seat away from where the
    // player is sent, and its turn would fight the steering: it stops where it is.
    tweens.Kill(*gm->boatObject);
    PlayMountBoat(GetScene());
    if (cc) cc->StartRoutine(cc->TransitionRoutine(gm->boatObject));
    Show(gm->trolleyPos, false);
    pm.cantMove = true;
    StartRoutine(BoatZoneOff(zone.Self()));
    if (Camera* cam = MainCamera(GetScene())) tweens.FieldOfView(*cam, kBoatFov, kFovTime);
    SetParam(pm, "Jump", true);
    ShowCarriedCount(GetScene(), true);
    tweens.Move(player, gm->boatSitPosition->Position(), kBoardTime).OnComplete([this] {
        BoardingComplete();
    });
    // PlayerMovement now holds the boat's mover in place of the player's own, which LeaveBoat
    // gives back.
    pm._characterController = gm->boatObject->GetComponent<CharacterMover>();
    // As a child of the boat the player travels with it. Passing true keeps the place in the
    // world, so the glide starts from where the player stands, without a jump.
    player.SetParent(gm->boatObject->GetChild(0), true);
    gm->inBoat = true;
    Show(pm.dirtFX, false);
    if (cc) cc->_target = gm->boatObject;
    Show(gm->boatWaterCollider, true);
    pm.coneDisplay = gm->boatRadar;
    // Shown aboard, since landing hides it again.
    Show(gm->boatRadar, true);
    // Without an upgrade station the first boat is the one in use.
    const ShipUpgrade* station = Instance<ShipUpgrade>();
    gm->boatWaterCollider = gm->boatColliders[station ? station->curBoatIndex : 0];
    pm.colliderWater = gm->boatWaterCollider;
    Show(gm->boatAreaL, false);
    Show(gm->boatAreaW, true);
}

// Looks the movement component up again, since this runs when the glide ends, long after BoardBoat
// has returned. BoatIdle stays set through the trip until LandingComplete clears it.
void PlayerCollision::BoardingComplete() {
    PlayerMovement& pm = *gm->player->GetComponent<PlayerMovement>();
    pm.cantMove = false;
    SetParam(pm, "Jump", false);
    SetParam(pm, "BoatIdle", true);
}

void PlayerCollision::LeaveBoat(SceneObject& zone) {
    SceneObject& player = *gm->player;
    PlayerMovement& pm = *player.GetComponent<PlayerMovement>();
    CameraController* cc = Instance<CameraController>();
    Tweens& tweens = GetScene().Service<Tweens>();

    PlayMountBoat(GetScene());
    if (cc) cc->StartRoutine(cc->TransitionRoutine(gm->boatStopPosition));
    pm.cantMove = true;
    StartRoutine(BoatZoneOff(zone.Self()));
    if (Camera* cam = MainCamera(GetScene())) tweens.FieldOfView(*cam, kFootFov, kFovTime);
    SetParam(pm, "Jump", true);
    ShowCarriedCount(GetScene(), false);
    tweens.Move(player, gm->boatStopPosition->Position(), kLandTime).OnComplete([this] {
        LandingComplete();
    });
    pm._characterController = player.GetComponent<CharacterMover>();
    // The player has to be off the boat's hierarchy before the boat sets off, or the glide home
    // would carry the player along.
    player.SetParent(nullptr, true);
    gm->inBoat = false;
    Show(pm.dirtFX, false);
    if (cc) cc->_target = gm->player;
    Show(gm->boatRadar, false);
    pm.coneDisplay = gm->playerRadar;
    pm.colliderWater = gm->playerwaterCollider;
    Show(gm->boatWaterCollider, false);
    Show(gm->boatAreaL, true);
    Show(gm->boatAreaW, false);
    SceneObject& boat = *gm->boatObject;
    tweens.Move(boat, gm->boatWaitPos->Position(), kBoatReturnTime);
    tweens.Rotate(boat, Vec3{0, kBoatWaitYaw, 0}, kBoatReturnTime);
    // Copied first: destroying may run callbacks that touch the list.
    std::vector<Handle<SceneObject>> netted = gm->netObjects;
    // A fish may already be gone, perhaps through an earlier one's callbacks; its handle then
    // tests false and is skipped.
    for (auto& fish : netted)
        if (fish) GetScene().Destroy(fish.Get());
    gm->netObjects.clear();
}

void PlayerCollision::LandingComplete() {
    PlayerMovement& pm = *gm->player->GetComponent<PlayerMovement>();
    SetParam(pm, "Jump", false);
    SetParam(pm, "BoatIdle", false);
    TrolleyHandOver();
}

// Handles are kept across the wait instead of plain pointers, since the zone may be destroyed
// within those 3 s. With no zone or no collider it only waits out the time.
Routine PlayerCollision::BoatZoneOff(Handle<SceneObject> other) {
    Handle<Collider> collider = other ? other->GetComponent<Collider>() : nullptr;
    if (collider) collider->enabled = false;
    co_await Wait(kZoneLockout);
    if (collider) collider->enabled = true;
}

}  // namespace netful
