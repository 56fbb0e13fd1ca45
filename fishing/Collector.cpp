/*
 * Turns fish away from the cone and runs the cone's own catch sequence, from the leap and the
 * flight to the net up to the count and the popup. OnTriggerEnter and OnTriggerLeave act on
 * objects with the collectible tag, while fishToCatch, the locked fish, decides how both treat the
 * others. MoveFishToPlayer needs that lock and starts FlightEnd, which frees it, reports the catch
 * to the game manager and starts the popup effect. The steps after a wait run on the cone and not
 * on the fish, since the fish is destroyed on the way.
 */
#include "fishing/Collector.h"

#include "fishing/CatchFeedback.h"
#include "fishing/FishMovement.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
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

constexpr float kTurnAwayTime = 1.0f;  // seconds
constexpr float kLockShown = 1.0f;     // seconds
constexpr float kSplashLife = 1.5f;    // seconds
constexpr float kJumpHeight = 5;       // units
constexpr float kJumpTime = 0.5f;      // seconds each way
constexpr float kSwellScale = 2;
constexpr float kSwellTime = 0.25f;     // seconds each way
constexpr float kBobHeight = 0.25f;     // units
constexpr float kBobTime = 0.5f;        // seconds each way
constexpr float kFlightTime = 1.25f;    // seconds to the net
constexpr float kGoneAfter = 0.75f;     // seconds: the fish is removed before its flight ends
constexpr float kPopupRise = 3.5f;      // units
constexpr float kPopupRiseTime = 0.5f;  // seconds
constexpr float kFadeTime = 0.5f;       // seconds
constexpr float kPopupLife = 1.0f;      // seconds
constexpr float kEffectTime = 0.75f;    // seconds
constexpr Color kFaded{1, 1, 1, 0.75f};

// Takes null so that callers can pass whatever a handle yields, even when its object is gone or
// was never set.
void Show(SceneObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void PlayCatchSound(Scene& scene) {
    Sound(scene, Moment::CatchLeap);
}

}  // namespace

// The gm and fm handles are neither here nor in ReflectState; FirstFrame looks them up.
void Collector::Reflect(Fields& f) {
    f("fishToCatch", fishToCatch);
    f("coneDisplay", coneDisplay);
    f("CatchTime", CatchTime);
    f("collector", collector);
    f("caughtFishPopup", caughtFishPopup);
    f("fishUIPrefab", fishUIPrefab);
    f("moveTime", moveTime);
}

void Collector::ReflectState(Fields& f) {
    f("fishing", fishing);
    f("currentTime", currentTime);
    f("movingFish", movingFish);
}

// While gm is empty, OnTriggerEnter, CatchFish and MoveFishToPlayer return without doing anything.
void Collector::FirstFrame() {
    gm = Instance<GameManager>();
    fm = Instance<FishManager>();
    if (UIManager* um = Instance<UIManager>()) um->ShowCarried();
}

// Half a turn about the vertical axis, with the other two angles kept: a fish heading at 30
// degrees ends at 210.
void Collector::TurnAway(SceneObject& fish) {
    Vec3 e = fish.EulerAngles();
    TweensOf(*this).Rotate(fish, Vec3{e.x, e.y + 180, e.z}, kTurnAwayTime);
    if (auto* move = fish.GetComponent<FishMovement>()) StartRoutine(move->FleeRoutine(), {&fish});
}

void Collector::OnTriggerEnter(Collider& other) {
    SceneObject& fish = other.Object();
    if (fish.tag != tags::kCollectible || !gm) return;
    const FishStats* stats = fish.GetComponent<FishStats>();
    const FishMovement* move = fish.GetComponent<FishMovement>();
    if (!stats || !move) return;
    // With the cone free, only a fish strictly above the player's level is turned: at player level
    // 2 a level 3 fish turns and a level 2 fish may stay. With a fish locked, the level no longer
    // matters.
    if (!fishing && !fishToCatch && stats->fishLevel > gm->playerLevel && !move->fleeing) TurnAway(fish);
    // The first case has just set the fish fleeing, so it never turns away twice on one entry.
    if (fishToCatch && !move->fleeing) TurnAway(fish);
}

void Collector::OnTriggerLeave(Collider& other) {
    SceneObject& fish = other.Object();
    if (fish.tag != tags::kCollectible) return;
    // Another fish leaving must not wipe the timer and lock of the one being caught. With no lock,
    // any collectible that leaves clears them.
    if (fishToCatch && fishToCatch != &fish) return;
    if (fish.ChildCount() > 0)
        if (auto* outline = fish.GetChild(0)->GetComponent<Outline>()) outline->enabled = false;
    currentTime = 0;
    fishing = false;
    fishToCatch.Reset();
    movingFish = false;
    if (auto* stats = fish.GetComponent<FishStats>()) Show(stats->progressBar.Get(), false);
}

// Takes a handle because the fish may be destroyed during the wait.
Routine Collector::FishLockRoutine(Handle<SceneObject> other) {
    co_await Wait(kLockShown);
    if (!other) co_return;
    if (auto* stats = other->GetComponent<FishStats>()) Show(stats->lockObj.Get(), false);
}

void Collector::CatchFishUpdate() {
    // The last step may overshoot: at 1.99 of 2 seconds, a 0.02 second frame gives 2.01. The timer
    // runs even with no fish locked.
    if (currentTime < CatchTime) currentTime += GameTime().deltaTime;
    if (!fishToCatch) return;
    // The CatchTime test keeps the division below from dividing by zero.
    if (auto* stats = fishToCatch->GetComponent<FishStats>(); stats && stats->progressFill && CatchTime > 0)
        stats->progressFill->fillAmount = currentTime / CatchTime;
}

void Collector::CatchFish(SceneObject& other) {
    // A full boat stops the catch before any splash, mark or sound.
    if (!gm || gm->playerCurrentItem >= gm->playerCapacity) return;
    Scene& scene = GetScene();
    if (SceneObject* splash = gm->waterSplashFX.Get())
        scene.Destroy(scene.Instantiate(*splash, other.Position(), splash->Rotation()), kSplashLife);
    if (auto* stats = other.GetComponent<FishStats>()) stats->isCaught = true;
    Tweens& tweens = TweensOf(*this);
    // Two yoyo loops swell the fish and bring it back to its own scale in half a second, halfway
    // through the one-second jump.
    tweens.Scale(other, Vec3(kSwellScale), kSwellTime).SetLoops(2, LoopType::Yoyo);
    PlayCatchSound(scene);
    // The callback holds a handle and not the cone, as the game manager may be gone when the jump
    // ends.
    Handle<GameManager> game = gm;
    tweens.MoveY(other, other.Position().y + kJumpHeight, kJumpTime)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([game] {
            if (game) game->boatStackCount += 1;
        });
}

void Collector::MoveFishToPlayer(SceneObject& other) {
    if (!fishToCatch || !gm || !gm->net) return;
    // The fish is gone before its flight ends, so what the count needs is read now.
    const FishStats* stats = other.GetComponent<FishStats>();
    if (!stats) return;
    const int level = stats->fishLevel;
    const int id = stats->fishID;
    const bool rare = stats->isRare;
    Scene& scene = GetScene();
    Tweens& tweens = TweensOf(*this);
    // Read once, so the fish heads for where the net was at the start, even if the boat moves on.
    Vec3 net = gm->net->Position();
    tweens.MoveY(other, other.Position().y + kBobHeight, kBobTime).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(other, net.z, kFlightTime);
    // The removal is delayed, so the fish is still there for the MoveX that follows.
    scene.Destroy(&other, kGoneAfter);
    tweens.MoveX(other, net.x, kFlightTime);
    // The fish is gone when its flight ends, which would end the flight's tweens silently: the
    // end is the cone's own.
    StartRoutine(FlightEnd(level, id, rare));
}

// The lock stays on for the whole flight, so until it ends other fish entering the cone are turned
// away.
Routine Collector::FlightEnd(int level, int id, bool rare) {
    co_await Wait(kFlightTime);
    fishToCatch.Reset();
    if (!gm) co_return;
    // The cone's catch is the net's: held to the boat's limit, counted in the collection.
    gm->Do(Catch, level - 1, rare);
    // Fish ids count from 1 and the effect's from 0: id 3 shows allFishSprites[2].
    StartRoutine(CaughtFishEffectRoutine(id - 1));
    movingFish = false;
}

Routine Collector::CaughtFishEffectRoutine(int fishID) {
    Scene& scene = GetScene();
    Tweens& tweens = TweensOf(*this);
    if (SceneObject* visual = gm ? CurrentBoatVisual(*gm) : nullptr)
        tweens.PunchScale(*visual, Vec3(0.25f), 0.25f, 10, 1);
    UIManager* ui = Instance<UIManager>();
    if (ui && ui->fishPopupPrefab && ui->fishPopupPosition) {
        SceneObject& anchor = *ui->fishPopupPosition;
        SceneObject* popup =
            scene.Instantiate(*ui->fishPopupPrefab, anchor.Position(), ui->fishPopupPrefab->Rotation());
        popup->SetParent(anchor.Parent(), true);
        // Set after the parenting, because a local scale is relative to the parent.
        popup->SetLocalScale(Vec3(1));
        SceneObject* picture = popup->ChildCount() > 0 ? popup->GetChild(0) : nullptr;
        Image* image = picture ? picture->GetComponent<Image>() : nullptr;
        // An id outside the sprite list, such as -1 from a fishID of 0, leaves the prefab's
        // picture as it is.
        if (image && fm && fishID >= 0 && static_cast<size_t>(fishID) < fm->allFishSprites.size())
            image->sprite = fm->allFishSprites[static_cast<size_t>(fishID)];
        tweens.MoveY(*popup, popup->Position().y + kPopupRise, kPopupRiseTime);
        if (picture) {
            // The callback runs after the punch, so it holds handles and checks both before using
            // them.
            Handle<Image> img(image);
            Handle<SceneObject> pop = popup->Self();
            tweens.PunchScale(*picture, Vec3(0.5f, 0.5f, 1), 0.65f, 10, 1).OnComplete([img, pop] {
                if (!pop) return;
                Tweens& t = TweensOf(*pop);
                if (img) t.Tint(*img, kFaded, kFadeTime);
                if (pop->ChildCount() > 1)
                    if (auto* caption = pop->GetChild(1)->GetComponent<Text>())
                        t.Tint(*caption, kFaded, kFadeTime);
                t.Scale(*pop, 0.5f, kFadeTime);
            });
        }
        scene.Destroy(popup, kPopupLife);
    }
    // The wait comes with or without a popup, and gm is tested again after it because it may have
    // gone meanwhile.
    co_await Wait(kEffectTime);
    if (gm && gm->boatWaterCollider)
        if (auto* c = gm->boatWaterCollider->GetComponent<Collider>()) c->enabled = true;
    Show(caughtFishPopup.Get(), false);
}

}  // namespace netful
