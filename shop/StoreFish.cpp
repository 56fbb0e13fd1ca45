// Storing carried fish into a display tank (or the grill) while the player stands at it.
#include <algorithm>

#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "player/PlayerMovement.h"
#include "presentation/SoundManager.h"
#include "rules/Verbs.h"
#include "shop/CustomerManager.h"
#include "shop/PlayerCollision.h"
#include "shop/ShopDisplays.h"
#include "shop/TankFishRebuild.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"

namespace netful {

namespace {

constexpr float kStoreStart = 0.6f;   // seconds on the timer at arrival: the first fish goes 0.1 s later
constexpr float kStoreEvery = 0.7f;   // seconds per fish
constexpr float kAppearAbove = 2;     // units above the player's fish point
constexpr float kHopTime = 0.5f;      // seconds per half of the hop
constexpr float kHopHeight = 4;       // units
constexpr float kSwell = 2.5f;        // scale at the hop's top
constexpr float kTipPitch = 150;      // degrees
constexpr float kTipTime = 1.5f;      // seconds per half of the tip
constexpr float kSplashAfter = 0.9f;  // seconds
constexpr float kSplashBelow = 3;     // units below the fish
constexpr float kSplashLife = 1.5f;   // seconds
const Vec3 kBagPunch{0.25f, 0.25f, 0.25f};
constexpr float kBagPunchTime = 0.45f;  // seconds

bool ValidSpecies(const FishManager& fm, int t) {
    return t >= 0 && t < static_cast<int>(fm.playerFishCounts.size()) &&
           t < static_cast<int>(fm.tankFishCounts.size()) && t < static_cast<int>(fm.allFishPrefabs.size());
}

// The tank root above a store volume: the volume sits in the built tank, under the root.
TankStats* TankAbove(SceneObject& volume) {
    SceneObject* built = volume.Parent();
    SceneObject* root = built ? built->Parent() : nullptr;
    return root ? root->GetComponent<TankStats>() : nullptr;
}

}  // namespace

void PlayerCollision::StartStoring(SceneObject& volume, int t, int stock) {
    if (fm->tankFishCounts[t] >= fm->tankCapacity || stock < 1) return;
    TankStats* nearest = volume.GetComponentInParent<TankStats>();
    tankID = nearest ? nearest->tankID : t;
    fishStoreDelayTime = kStoreStart;
    currentStorage = volume.Self();
    storing = true;
}

void PlayerCollision::EnterTankStoreArea(Collider& other) {
    TankStats* tank = TankAbove(other.Object());
    if (!tank || !ValidSpecies(*fm, tank->tankID)) return;
    StartStoring(other.Object(), tank->tankID, fm->playerFishCounts[tank->tankID]);
}

void PlayerCollision::EnterBbqStoreArea(Collider& other) {
    TankStats* tank = TankAbove(other.Object());
    if (!tank || !ValidSpecies(*fm, tank->tankID) || fm->playerFishBBQCounts.empty()) return;
    StartStoring(other.Object(), tank->tankID, fm->playerFishBBQCounts[0]);
}

void PlayerCollision::LeaveTankStoreArea(Collider&) {
    currentStorage.Reset();
    fishStoreDelayTime = 0;
    storing = false;
}

void PlayerCollision::StoreFish() {
    int t = tankID;
    fishStoreDelayTime += GameTime().fixedDeltaTime;
    if (fishStoreDelayTime < kStoreEvery) return;
    const Events events = currentStorage ? gm->Do(StockTank, t) : Events{};
    const Event* stocked = Find(events, EventKind::Stocked);
    if (!stocked) {
        // Nothing of the species left to store, or no room for it.
        storing = false;
        return;
    }
    const bool rare = stocked->rare;
    RemoveTrolleyFish(t, rare);
    fishStoreDelayTime = 0;
    if (Find(events, EventKind::StockingStopped)) storing = false;

    SceneObject& player = *gm->player;
    if (auto* pm = player.GetComponent<PlayerMovement>(); pm && pm->bag)
        TweensOf(*this).PunchScale(*pm->bag, kBagPunch, kBagPunchTime, 10, 1);
    Vec3 from = player.GetChild(1)->Position() + Vec3(0, kAppearAbove, 0);
    SceneObject* fish = CloneTankFish(*fm, t, from, rare);
    Vec3 into = currentStorage->Parent()->Position();
    StartRoutine(TankStoreEffects(fish->Self()));
    Tweens& tweens = TweensOf(*this);
    tweens.MoveX(*fish, into.x, kHopTime);
    tweens.MoveY(*fish, from.y + kHopHeight, kHopTime).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(*fish, into.z, kHopTime);
    tweens.Scale(*fish, kSwell, kHopTime).SetLoops(2, LoopType::Yoyo);
    Vec3 e = fish->EulerAngles();
    Handle<SceneObject> settled = fish->Self();
    tweens.Rotate(*fish, Vec3(kTipPitch, e.y, e.z), kTipTime)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([settled] {
            if (!settled) return;
            float heading = static_cast<float>(settled->GetScene().GetRandom().Range(0, 360));
            settled->SetEulerAngles(Vec3(0, heading, 0));
        });
    if (cm && lm && t < static_cast<int>(lm->tankPrefabs.size())) cm->OrderFor(t);
    if (TankStats* tank = currentStorage->GetComponentInParent<TankStats>()) tank->items.emplace_back(fish);
}

Routine PlayerCollision::TankStoreEffects(Handle<SceneObject> fish) {
    co_await Wait(kSplashAfter);
    if (!fish) co_return;
    // The splash into the tank sounds as a trolley fish's arrival does.
    SoundManager* sm = Instance<SoundManager>();
    if (sm && sm->catchFishSFX.size() > 1) sm->PlaySFX(sm->catchFishSFX[1]);
    if (!gm->waterSplashFX) co_return;
    SceneObject& fx = *gm->waterSplashFX;
    SceneObject* splash =
        GetScene().Instantiate(fx, fish->Position() - Vec3(0, kSplashBelow, 0), fx.Rotation());
    GetScene().Destroy(splash, kSplashLife);
}

}  // namespace netful
