#include "shop/FishMoveInTank.h"

#include "platform/Physics.h"
#include "platform/Tween.h"

namespace netful {

namespace {

constexpr float kTurnTime = 0.15f;    // seconds for the half turn
constexpr float kFlipLockout = 1.0f;  // seconds before the next turn

}  // namespace

void FishMoveInTank::FirstFrame() {
    canFlip = true;
}

void FishMoveInTank::PhysicsStep() {
    SceneObject& fish = Object();
    fish.SetPosition(fish.Position() + fish.ForwardAxis() * speed * GameTime().fixedDeltaTime);
}

void FishMoveInTank::OnTriggerEnter(Collider& other) {
    if (other.Object().tag != "TankInner" || !canFlip) return;
    StartRoutine(FlipRoutine());
    SceneObject& fish = Object();
    Vec3 e = fish.EulerAngles();
    TweensOf(*this).Rotate(fish, Vec3{e.x, e.y + 180, e.z}, kTurnTime);
}

Routine FishMoveInTank::FlipRoutine() {
    canFlip = false;
    co_await Wait(kFlipLockout);
    canFlip = true;
}

}  // namespace netful
