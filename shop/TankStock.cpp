/*
 * Moves carried fish into a display tank while the player stands at its pad. PlayerEnters picks
 * the tank and the stock to draw on, and StartStoring leaves the target, the timer and the storing
 * flag on the PlayerCollision. Step works from those fields alone, which is why it can be static.
 * The StockTank verb decides whether a fish goes in; the trolley, tweens, splash and the tank's
 * item list then follow its events.
 */
#include "shop/TankStock.h"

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

// The species indexes all three lists later on, so it has to lie within the shortest of them.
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

// The fish lands in the tank with a splash. Run on the player's collision, as the stocking is.
Routine TankStoreEffects(Handle<GameManager> gm, Handle<SceneObject> fish) {
    // The hop lasts two halves of 0.5 s, so at 0.9 s the fish is just short of the end of its
    // fall.
    co_await Wait(kSplashAfter);
    if (!fish || !gm) co_return;
    Scene& scene = gm->GetScene();
    Sound(scene, Moment::FishSplash);
    if (!gm->waterSplashFX) co_return;
    SceneObject& fx = *gm->waterSplashFX;
    SceneObject* splash = scene.Instantiate(fx, fish->Position() - Vec3(0, kSplashBelow, 0), fx.Rotation());
    scene.Destroy(splash, kSplashLife);
}

}  // namespace

// Reads tankFishCounts[t] unchecked, so the caller must have passed t through ValidSpecies. A full
// tank or an empty stock leaves the player's storing fields untouched.
void TankStock::StartStoring(PlayerCollision& pc, SceneObject& volume, int t, int stock) {
    const FishManager* fm = pc.fm;
    if (fm->tankFishCounts[t] >= fm->tankCapacity || stock < 1) return;
    TankStats* nearest = volume.GetComponentInParent<TankStats>();
    pc.tankID = nearest ? nearest->tankID : t;
    // Starting at 0.6 of the 0.7 s makes the first fish go in almost at once; Step resets the
    // timer to 0, so later ones take the full 0.7 s.
    pc.fishStoreDelayTime = kStoreStart;
    pc.currentStorage = volume.Self();
    pc.storing = true;
}

void TankStock::Reflect(Fields& f) {
    f("grill", grill);
}

// The grill's pad also needs a TankStats with a valid species above it, although its stock comes
// from entry 0 of the grill counts.
void TankStock::PlayerEnters(PlayerCollision& pc, Collider& zone) {
    const FishManager* fm = pc.fm;
    TankStats* tank = TankAbove(zone.Object());
    if (!tank || !ValidSpecies(*fm, tank->tankID)) return;
    if (!grill) {
        StartStoring(pc, zone.Object(), tank->tankID, fm->playerFishCounts[tank->tankID]);
    } else if (!fm->playerFishBBQCounts.empty()) {
        StartStoring(pc, zone.Object(), tank->tankID, fm->playerFishBBQCounts[0]);
    }
}

void TankStock::PlayerLeaves(PlayerCollision& pc, Collider&) {
    pc.currentStorage.Reset();
    pc.fishStoreDelayTime = 0;
    pc.storing = false;
}

// Adds one physics step to the timer and does nothing more until 0.7 s have gathered. A due fish
// is first settled by the verb, and what is seen of it comes after, so a refusal shows nothing.
void TankStock::Step(PlayerCollision& pc) {
    GameManager* gm = pc.gm;
    FishManager* fm = pc.fm;
    const int t = pc.tankID;
    pc.fishStoreDelayTime += pc.GameTime().fixedDeltaTime;
    if (pc.fishStoreDelayTime < kStoreEvery) return;
    const Events events = pc.currentStorage ? gm->Do(StockTank, t) : Events{};
    const Event* stocked = Find(events, EventKind::Stocked);
    if (!stocked) {
        // Nothing of the species left to store, or no room for it.
        pc.storing = false;
        return;
    }
    const bool rare = stocked->rare;
    // Prefers a trolley fish of the same form and falls back to the species' other form; it also
    // hides the trolley once the stack is empty.
    pc.RemoveTrolleyFish(t, rare);
    pc.fishStoreDelayTime = 0;
    // This ends storing after the current fish, whose hop and entry in the tank still run below.
    if (Find(events, EventKind::StockingStopped)) pc.storing = false;

    SceneObject& player = *gm->player;
    if (auto* pm = player.GetComponent<PlayerMovement>(); pm && pm->bag)
        TweensOf(pc).PunchScale(*pm->bag, kBagPunch, kBagPunchTime, 10, 1);
    Vec3 from = player.GetChild(1)->Position() + Vec3(0, kAppearAbove, 0);
    SceneObject* fish = CloneTankFish(*fm, t, from, rare);
    Vec3 into = pc.currentStorage->Parent()->Position();
    pc.StartRoutine(TankStoreEffects(gm, fish->Self()));
    Tweens& tweens = TweensOf(pc);
    // X and Z take 0.5 s while Y and scale take 0.5 s each way, so the fish is over the tank at
    // the top of its hop, at its largest, and then drops straight down.
    tweens.MoveX(*fish, into.x, kHopTime);
    tweens.MoveY(*fish, from.y + kHopHeight, kHopTime).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(*fish, into.z, kHopTime);
    tweens.Scale(*fish, kSwell, kHopTime).SetLoops(2, LoopType::Yoyo);
    Vec3 e = fish->EulerAngles();
    Handle<SceneObject> settled = fish->Self();
    // Tipping over and back takes 3 s, longer than the hop. The random heading waits for its end,
    // since the tween would overwrite a rotation set earlier.
    tweens.Rotate(*fish, Vec3(kTipPitch, e.y, e.z), kTipTime)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([settled] {
            if (!settled) return;
            float heading = static_cast<float>(settled->GetScene().GetRandom().Range(0, 360));
            settled->SetEulerAngles(Vec3(0, heading, 0));
        });
    if (pc.cm && pc.lm && t < static_cast<int>(pc.lm->tankPrefabs.size())) pc.cm->OrderFor(t);
    // Appending keeps the list oldest first, the order TakeNewest depends on.
    if (TankStats* tank = pc.currentStorage->GetComponentInParent<TankStats>()) tank->items.emplace_back(fish);
}

}  // namespace netful
