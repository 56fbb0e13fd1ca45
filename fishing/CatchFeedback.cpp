#include "fishing/CatchFeedback.h"

#include <vector>

#include "boat/ShipUpgrade.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kLimiterWindow = 0.5f;  // seconds a catch counts toward its limiter
constexpr float kPunchTime = 0.2f;      // seconds
constexpr float kPunchStrength = 0.25f;
constexpr int kPunchVibrato = 10;
constexpr float kColliderBackAfter = 0.75f;  // seconds

// One catch held in a limiter's counter for as long as the routine's frame lives, so the count
// is given back however the routine ends: after its wait, or cut off with the fish it ran on.
class HeldCatch {
public:
    HeldCatch(GameManager& gm, int GameManager::*counter) : gm_(&gm), counter_(counter) { ++(gm.*counter_); }
    ~HeldCatch() {
        if (GameManager* gm = gm_.Get()) --(gm->*counter_);
    }
    HeldCatch(const HeldCatch&) = delete;
    HeldCatch& operator=(const HeldCatch&) = delete;

private:
    Handle<GameManager> gm_;
    int GameManager::*counter_;
};

SceneObject* AtBoatIndex(const Scene& scene, const std::vector<Handle<SceneObject>>& list) {
    const ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    int i = su ? su->curBoatIndex : 0;
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return nullptr;
    return list[static_cast<size_t>(i)].Get();
}

}  // namespace

SceneObject* CurrentBoatVisual(const GameManager& gm) {
    return AtBoatIndex(gm.GetScene(), gm.boatVisuals);
}

SceneObject* CurrentNetVisual(const GameManager& gm) {
    return AtBoatIndex(gm.GetScene(), gm.netVisuals);
}

Routine CaughtFishEffect(Handle<GameManager> game) {
    if (!game) co_return;
    // One punch at a time: catches during a punch get none of their own.
    if (SceneObject* visual = CurrentBoatVisual(*game); visual && game->boatCanScale == 0) {
        game->boatCanScale = 1;
        TweensOf(*game)
            .PunchScale(*visual, Vec3(kPunchStrength), kPunchTime, kPunchVibrato, 1)
            .OnComplete([game] {
                if (game) game->boatCanScale = 0;
            });
    }
    co_await Wait(kColliderBackAfter);
    if (game && game->boatWaterCollider)
        if (auto* c = game->boatWaterCollider->GetComponent<Collider>()) c->enabled = true;
}

Routine CatchSFXLimiter(Handle<GameManager> game) {
    if (!game) co_return;
    HeldCatch held(*game, &GameManager::concurrentCatchesSFX);
    co_await Wait(kLimiterWindow);
}

Routine CatchVFXLimiter(Handle<GameManager> game) {
    if (!game) co_return;
    HeldCatch held(*game, &GameManager::concurrentCatchesVFX);
    co_await Wait(kLimiterWindow);
}

}  // namespace netful
