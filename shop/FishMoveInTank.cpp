#include "shop/FishMoveInTank.h"

#include "platform/Physics.h"
#include "platform/Trig.h"
#include "platform/Tween.h"
#include "state/Tags.h"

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
    if (other.Object().tag != tags::kTankInner || !canFlip) return;
    Turn(Object().EulerAngles().y + 180);
}

void FishMoveInTank::OnTriggerStay(Collider& other) {
    if (other.Object().tag != tags::kTankInner || !canFlip) return;
    // Reversing alone cannot free it: a fish that bounces between two walls closer than a second's
    // swim apart (in a corner) would meet each within the lockout and slip out.
    const SceneObject& wall = other.Object();
    const SceneObject* tank = wall.Parent();
    if (!tank) return;
    Vec3 in = tank->Position() - wall.Position();
    Vec3 ahead = Object().ForwardAxis();
    if (ahead.x * in.x + ahead.z * in.z >= 0) return;
    Vec3 toMiddle = tank->Position() - Object().Position();
    Turn(Atan2(toMiddle.x, toMiddle.z) * kRadToDeg);
}

void FishMoveInTank::Turn(float yaw) {
    StartRoutine(FlipRoutine());
    SceneObject& fish = Object();
    Vec3 e = fish.EulerAngles();
    TweensOf(*this).Rotate(fish, Vec3{e.x, yaw, e.z}, kTurnTime);
}

Routine FishMoveInTank::FlipRoutine() {
    canFlip = false;
    co_await Wait(kFlipLockout);
    canFlip = true;
}

}  // namespace netful
