#include "fishing/FishMovement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "fishing/CatchFeedback.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Trig.h"
#include "platform/UI.h"
#include "player/PlayerMovement.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kFleeTime = 2.5f;       // seconds
constexpr float kCaughtDelay = 0.35f;   // seconds from the net's touch to the flight
constexpr float kLockShown = 1.5f;      // seconds a fish too big for the net shows its lock
constexpr float kLandingSpread = 0.8f;  // units each way in X and Z about the landing point
constexpr float kLandingHeight = 1.0f;  // units above the net model
constexpr float kFlightSpeed = 30;      // units per second
constexpr float kLandedWithin = 0.1f;   // units
constexpr float kJumpHeight = 4;        // units
constexpr float kJumpTime = 0.4f;       // seconds each way
constexpr float kSwellScale = 2;
constexpr float kSwellTime = 0.25f;    // seconds each way
constexpr int kSoundsPerWindow = 4;    // catch sounds per limiter window
constexpr int kSplashesPerWindow = 6;  // splashes per limiter window
constexpr float kSplashLife = 1.5f;    // seconds
constexpr float kDartTurnTime = 0.3f;  // seconds a wary fish takes to turn its tail on the boat

// Seconds from the net's touch to the flight: a rare fish takes its catchTime.
float HoldTime(const FishStats& stats) {
    return stats.isRare ? std::max(kCaughtDelay, stats.catchTime) : kCaughtDelay;
}

void Show(SceneObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

constexpr int kNeededChildren = 3;  // model, marker, bar: what the catch relies on

// The scene's fish tables, found without the managers published (designs are checked before
// start-up); a walk with its own list, as scenes may nest deep.
const FishManager* FindFishManager(const std::vector<SceneObject*>& roots) {
    std::vector<const SceneObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
        const SceneObject* o = open.back();
        open.pop_back();
        if (auto* fm = o->GetComponent<FishManager>()) return fm;
        open.insert(open.end(), o->Children().begin(), o->Children().end());
    }
    return nullptr;
}

}  // namespace

std::string WildFishDesignProblem(const SceneObject& fish) {
    const FishManager* fm = FindFishManager(fish.GetScene().Roots());
    const size_t species = fm ? fm->playerFishCounts.size() : 0;
    const std::string name = "'" + fish.name + "'";
    const FishStats* stats = fish.GetComponent<FishStats>();
    if (!stats || !fish.GetComponent<FishMovement>()) return name + " needs a FishStats and a FishMovement";
    if (!fish.GetComponent<Collider>())
        return name + " needs a collider to meet the net and the sea's borders";
    if (fish.ChildCount() < kNeededChildren)
        return name + " has " + std::to_string(fish.ChildCount()) +
               " children; a fish needs its model, marker and bar as children 0 to 2";
    if (stats->fishLevel < 1 || stats->fishID != stats->fishLevel)
        return name + ": fishLevel " + std::to_string(stats->fishLevel) + " and fishID " +
               std::to_string(stats->fishID) + " must be the same species number, from 1";
    if (species > 0 && static_cast<size_t>(stats->fishLevel) > species)
        return name + ": fishLevel " + std::to_string(stats->fishLevel) + " is past the " +
               std::to_string(species) + " species of the FishManager; add a species or lower it";
    return {};
}

FishMovement::~FishMovement() {
    GivePlaceBack();
    LeaveField();
}

void FishMovement::Reflect(Fields& f) {
    f("speedFlee", speedFlee);
    f("speedNormal", speedNormal);
    f("fleeRotateTime", fleeRotateTime);
    f("canFlip", canFlip);
    f("fleeRange", fleeRange);
    f("restAfterFlee", restAfterFlee);
}

void FishMovement::ReflectState(Fields& f) {
    f("speed", speed);
    f("fleeing", fleeing);
    f("canMove", canMove);
    f("caught", caught);
    f("randX", randX);
    f("randZ", randZ);
    f("calmFor", calmFor);
    f("lockShowings", lockShowings);
    f("drawnRadius_", drawnRadius_);
    f("placeHeldIn_", placeHeldIn_);
    f("field_", field_);
    f("filed_", filed_);
}

std::string FishMovement::CheckDesign() const {
    return WildFishDesignProblem(Object());
}

void FishMovement::FirstFrame() {
    canMove = true;
    meshR = Object().GetComponentInChildren<MeshRenderer>(true);
    modelLookedAt_ = 0;  // a new model to look at
    body_ = Object().GetComponent<Collider>();
    speed = speedNormal;
    if (meshR) {
        Bounds b = meshR->WorldBounds();
        drawnRadius_ = glm::length(b.center - Object().Position()) + glm::length(b.extents);
    }
    // A fish the field laid (or restocked) is stepped by the field from now on.
    if (SceneObject* parent = Object().Parent())
        if (auto* field = parent->GetComponent<FishSpawnManager>()) {
            field_ = field;
            field->Fish().Add(this, Object().LocalPosition(), filed_, drawnRadius_);
        }
}

void FishMovement::LeaveField() {
    if (FishSpawnManager* field = field_.Get()) field->Fish().Remove(filed_);
    field_.Reset();
}

bool FishMovement::Drawn() {
    Vec3 inverseScale;
    return DrawnIn(inverseScale);
}

uint64_t FishMovement::SceneChanges(Scene& scene) {
    // Each count only grows, so their sum moves whenever one of them does.
    return WatchedEdits::count + scene.ShownVersion() + scene.ReparentVersion() +
           scene.ComponentsVersion<MeshRenderer>() + 1;
}

bool FishMovement::ModelShown(uint64_t sceneChanges) {
    if (sceneChanges != modelLookedAt_) {
        modelLookedAt_ = sceneChanges;
        modelShown_ = LookAtModel();
    }
    return modelShown_;
}

bool FishMovement::LookAtModel() const {
    if (!meshR || !meshR->enabled) return false;
    // The fish itself is shown, or it would get no calls: only the model's own line up to the
    // fish needs reading.
    const SceneObject& self = Object();
    for (const SceneObject* o = &meshR->Object(); o && o != &self; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

bool FishMovement::DrawnIn(Vec3& inverseScale) {
    if (!ModelShown()) return false;
    const SceneObject& self = Object();
    if (FishSpawnManager* field = Instance<FishSpawnManager>()) {
        const SeaView::Space& space = field->View().SpaceOf(GetScene(), self.Parent());
        inverseScale = space.inverseScale;
        return space.Sees(self.LocalPosition(), drawnRadius_);
    }
    inverseScale = self.Parent() ? 1.0f / self.Parent()->LossyScale() : Vec3(1);
    return meshR->IsVisible();
}

void FishMovement::PhysicsStep() {
    if (field_) {
        HandPhysicsStepsOver();
        return;
    }
    Swim();
}

void FishMovement::Swim() {
    Vec3 inverseScale;
    if (!canMove || !DrawnIn(inverseScale)) return;
    SwimAhead(inverseScale, GameTime().deltaTime, nullptr);
}

void FishMovement::Swim(const FieldStep& step) {
    // The space of another parent is not this fish's: it finds its own.
    if (Object().Parent() != step.space.parent) return Swim();
    if (!canMove || !ModelShown(step.sceneChanges) || !step.space.Sees(Object().LocalPosition(), drawnRadius_))
        return;
    SwimAhead(step.space.inverseScale, step.deltaTime, &step);
}

void FishMovement::SwimAhead(Vec3 inverseScale, float deltaTime, const FieldStep* field) {
    if (fleeRange > 0) WatchBoat();
    // Straight ahead along the fish's facing, moved in its parent's space so that nothing up the
    // parent chain is read for it.
    SceneObject& self = Object();
    Vec3 step = self.LocalRotation() * Forward() * (speed * deltaTime);
    const Vec3 to = self.LocalPosition() + step * inverseScale;
    Collider* body = field && field->physics ? body_.Get() : nullptr;
    if (body && &body->Object() == &self)
        field->physics->SetLocalPosition(*body, to);
    else
        self.SetLocalPosition(to);
    // The field that swims it keeps its places (a fish of a field is one of its fish).
    if (field && filed_ >= 0)
        field->places.Place(filed_, to);
    else
        Moved();
}

void FishMovement::Moved() {
    if (filed_ < 0) return;
    if (FishSpawnManager* field = field_.Get()) field->Fish().Place(filed_, Object().LocalPosition());
}

void FishMovement::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.Object().tag;
    if (tag == tags::kWaterBorder || tag == tags::kGround) TurnBack();
    if (tag == tags::kNet) NetContact();
}

void FishMovement::TurnBack() {
    SceneObject& self = Object();
    TweensOf(*this).Kill(self);
    self.SetEulerAngles(Vec3{0, self.EulerAngles().y + 180, 0});
}

void FishMovement::WatchBoat() {
    calmFor = std::max(0.0f, calmFor - GameTime().deltaTime);
    GameManager* gm = Instance<GameManager>();
    if (fleeing || calmFor > 0 || !gm || !gm->inBoat || !gm->player) return;
    SceneObject& self = Object();
    Vec3 away = self.Position() - gm->player->Position();
    away.y = 0;
    if (glm::dot(away, away) >= fleeRange * fleeRange) return;
    // Straight away from the boat rather than back the way it came: a rare fish is not caught by
    // sailing on.
    float yaw = Atan2(away.x, away.z) * kRadToDeg;
    TweensOf(*this).Rotate(self, Vec3(0, yaw, 0), kDartTurnTime);
    calmFor = kFleeTime + restAfterFlee;
    StartRoutine(FleeRoutine());
}

void FishMovement::NetContact() {
    GameManager* gm = Instance<GameManager>();
    FishStats* stats = Object().GetComponent<FishStats>();
    if (!gm || !stats) return;
    ShipUpgrade* su = Instance<ShipUpgrade>();
    if (!gm->inBoat || (su && su->upgrading)) return;
    if (gm->playerLevel < stats->fishLevel) {
        StartRoutine(TooBigRoutine());
        return;
    }
    if (fleeing) return;
    // Fish already flying hold their places, so the load never runs over its limit.
    if (gm->playerCurrentItem + gm->netFishInFlight >= gm->playerCapacity) return;

    SceneObject& self = Object();
    if (auto* c = self.GetComponent<Collider>()) c->enabled = false;
    canMove = false;
    HoldPlace(*gm);
    StartRoutine(CaughtDelay());
    Tweens& tweens = TweensOf(*this);
    tweens.Scale(self, Vec3(kSwellScale), kSwellTime).SetLoops(2, LoopType::Yoyo);
    // A rare fish struggles in the net for as long as it takes to catch, leaping all the while.
    int leaps = std::max(1, static_cast<int>(std::ceil(HoldTime(*stats) / (2 * kJumpTime))));
    StartRoutine(CatchSFXLimiter(gm), {&gm->Object()});
    if (gm->concurrentCatchesSFX <= kSoundsPerWindow)
        Sound(GetScene(), Moment::CatchLeap);
    jump_ =
        tweens.MoveY(self, self.Position().y + kJumpHeight, kJumpTime).SetLoops(2 * leaps, LoopType::Yoyo);
}

Routine FishMovement::TooBigRoutine() {
    FishStats* stats = Object().GetComponent<FishStats>();
    SceneObject* lock = stats ? stats->lockObj.Get() : nullptr;
    if (!lock) co_return;
    if (lock->ChildCount() > 0)
        if (auto* level = lock->GetChild(0)->GetComponent<Text>())
            level->text = "Level " + std::to_string(stats->fishLevel);
    lock->SetActive(true);
    // Meeting the net again keeps it up: only the last meeting's wait hides it.
    ++lockShowings;
    co_await Wait(kLockShown);
    stats = Object().GetComponent<FishStats>();
    if (--lockShowings == 0 && stats && stats->lockObj) stats->lockObj->SetActive(false);
}

Routine FishMovement::CaughtDelay() {
    const FishStats* stats = Object().GetComponent<FishStats>();
    co_await Wait(stats ? HoldTime(*stats) : kCaughtDelay);
    caught = true;
    Random& random = GetScene().GetRandom();
    randX = random.Range(-kLandingSpread, kLandingSpread);
    randZ = random.Range(-kLandingSpread, kLandingSpread);
    // The flight takes one step a frame, from the next frame on, until the fish lands. Run here
    // rather than from a frame step, so the thousands of fish that are not flying cost nothing
    // per frame.
    while (caught) {
        co_await Wait(0);
        MoveFish();
    }
}

void FishMovement::MoveFish() {
    GameManager* gm = Instance<GameManager>();
    SceneObject* netVisual = gm ? CurrentNetVisual(*gm) : nullptr;
    if (!netVisual) return;
    // The player stepped off while the fish was on its way: the landing has already handed the
    // load to the trolley, so a fish counted now would be carried with no trolley fish for it.
    if (!gm->inBoat) {
        FallBack(*gm);
        return;
    }
    SceneObject& self = Object();
    Vec3 landing = netVisual->Position() + Vec3(randX, kLandingHeight, randZ);
    Vec3 at = self.Position();
    Vec3 toLanding = landing - at;
    float distance = glm::length(toLanding);
    float reach = kFlightSpeed * GameTime().deltaTime;
    at = distance <= reach ? landing : at + toLanding * (reach / distance);
    self.SetPosition(at);
    if (glm::distance(at, landing) > kLandedWithin) return;
    Arrive(*gm);
}

void FishMovement::Arrive(GameManager& gm) {
    SceneObject& self = Object();
    Scene& scene = GetScene();
    FishStats& stats = *self.GetComponent<FishStats>();
    FishManager* fm = Instance<FishManager>();
    // The leap would carry on moving the fish's height after it lies in the net.
    jump_.Kill();
    GivePlaceBack();

    gm.boatObjectIDs.push_back(stats.fishID);
    StartRoutine(CatchVFXLimiter(&gm), {&gm.Object()});
    if (gm.concurrentCatchesVFX <= kSplashesPerWindow && gm.waterSplashFX) {
        SceneObject& splash = *gm.waterSplashFX;
        scene.Destroy(scene.Instantiate(splash, self.Position(), splash.Rotation()), kSplashLife);
    }
    const int species = stats.fishLevel - 1;
    gm.Do(Catch, species, stats.isRare);
    caught = false;
    StartRoutine(CaughtFishEffect(&gm), {&gm.Object()});
    gm.netObjects.push_back(self.Self());
    LeaveField();
    if (gm.net) self.SetParent(gm.net.Get(), true);
    if (self.ChildCount() > 2) Show(self.GetChild(2), false);
    if (fm && self.ChildCount() > 0)
        if (auto* model = self.GetChild(0)->GetComponent<MeshRenderer>())
            model->material = fm->allFishMatStatic[static_cast<size_t>(stats.fishID - 1)];
}

void FishMovement::FallBack(GameManager& gm) {
    SceneObject& self = Object();
    Scene& scene = GetScene();
    jump_.Kill();
    GivePlaceBack();
    caught = false;
    if (gm.waterSplashFX) {
        SceneObject& splash = *gm.waterSplashFX;
        scene.Destroy(scene.Instantiate(splash, self.Position(), splash.Rotation()), kSplashLife);
    }
    scene.Destroy(&self);
}

void FishMovement::HoldPlace(GameManager& gm) {
    gm.netFishInFlight += 1;
    placeHeldIn_ = &gm;
}

void FishMovement::GivePlaceBack() {
    if (GameManager* gm = placeHeldIn_.Get()) gm->netFishInFlight -= 1;
    placeHeldIn_.Reset();
}

Routine FishMovement::FleeRoutine() {
    fleeing = true;
    speed = speedFlee;
    co_await Wait(kFleeTime);
    fleeing = false;
    speed = speedNormal;
}

}  // namespace netful
