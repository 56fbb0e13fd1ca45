#include "bot/GuidedPlay.h"

#include "bot/ZoneShapes.h"
#include "guidance/Guidance.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "player/CameraController.h"

namespace netful {

namespace {

constexpr int kTapPointer = 1;
constexpr float kInsideMargin = 0.3f;        // units inside the target's edge that count as in it
constexpr double kTryAgainAfter = 8;         // seconds in a target with the same step before stepping out
constexpr double kStepOut = 0.8;             // seconds of walking out, to step in again
constexpr double kTapEvery = 0.6;            // seconds between taps on a button
constexpr double kStuckAfter = 2.5;          // seconds without getting nearer
constexpr double kDetour = 1.2;              // seconds sideways around what is in the way
constexpr float kSailThrough = 4;            // units past a fish: the net trails behind the boat
constexpr float kNewTarget = 4;              // units the target jumps by when it is another one

Vec2 FlatDirection(Vec3 from, Vec3 to) {
    Vec2 d(to.x - from.x, to.z - from.z);
    float length = glm::length(d);
    return length > 1e-4f ? d / length : Vec2(0, 1);
}

}  // namespace

GuidedPlay::GuidedPlay(uint64_t seed) : random_(seed * 0x9e3779b97f4a7c15ULL + 0x2545f4914f6cdd1dULL) {}

void GuidedPlay::BeforeFrame(Scene& scene) {
    Input& input = scene.Service<Input>();
    if (tapping_) {
        input.Push({PointerPhase::Up, kTapPointer, tapAt_});
        tapping_ = false;
        return;
    }
    Guidance* guide = scene.Instance<Guidance>();
    double now = scene.GetTime().time;
    if (!guide || !guide->HasTarget()) {
        thumb_.Let(scene);
        return;
    }
    doing_ = guide->StepText();
    if (guide->TargetIsButton()) {
        // The finger leaves the stick for the button the arrow points at.
        thumb_.Let(scene);
        if (now >= nextTapAt_) {
            tapAt_ = guide->ButtonPoint();
            input.Push({PointerPhase::Down, kTapPointer, tapAt_});
            tapping_ = true;
            nextTapAt_ = now + kTapEvery;
        }
        return;
    }
    // Where its character is: in the middle of what the camera follows.
    CameraController* view = scene.Instance<CameraController>();
    SceneObject* me = view ? view->_target.Get() : nullptr;
    if (!me) {
        thumb_.Let(scene);
        return;
    }
    Vec3 here = me->Position(), target = guide->TargetPoint();
    float distance = FlatDistance(here, target);
    bool moving = guide->TargetMoves();
    bool inside = !moving && distance < guide->TargetRadius() - kInsideMargin;

    bool another = guide->StepText() != step_ || (!moving && FlatDistance(target, stepTarget_) > kNewTarget);
    if (another) {
        step_ = guide->StepText();
        stepSince_ = now;
        bestDistance_ = 1e9f;
        bestAt_ = now;
        detourUntil_ = -1;
        // Already standing in the new target: zones that act on stepping in need a step out first.
        if (inside) stepOutUntil_ = now + kStepOut;
    }
    stepTarget_ = target;

    if (now < stepOutUntil_) {
        thumb_.Hold(scene, -FlatDirection(here, target));
        wasInside_ = false;
        return;
    }
    if (inside) {
        if (!wasInside_) insideSince_ = now;
        wasInside_ = true;
        thumb_.Let(scene);
        bestAt_ = now;
        if (now - insideSince_ > kTryAgainAfter) stepOutUntil_ = now + kStepOut;
        return;
    }
    wasInside_ = false;

    if (distance < bestDistance_ - 0.3f) {
        bestDistance_ = distance;
        bestAt_ = now;
    }
    if (now - bestAt_ > kStuckAfter && now >= detourUntil_) {
        // Something is in the way (or the fish keeps away): a little way sideways and on again.
        Vec2 to = FlatDirection(here, target);
        float side = (random_.Next() & 1) ? 1.0f : -1.0f;
        detour_ = glm::normalize(Vec2(to.y * side, -to.x * side) * 0.8f - to * 0.2f);
        detourUntil_ = now + kDetour * (1 + static_cast<double>(random_.Next() % 100) / 100.0);
        bestAt_ = now;
        bestDistance_ = 1e9f;
    }
    if (now < detourUntil_) {
        thumb_.Hold(scene, detour_);
        return;
    }
    Vec3 aim = target;
    if (moving) {
        // Over the fish and on across it, without turning back over it.
        Vec2 d = FlatDirection(here, target);
        if (distance > kSailThrough) chase_ = {d.x, 0, d.y};
        aim = target + chase_ * kSailThrough;
    }
    thumb_.Hold(scene, FlatDirection(here, aim));
}

}  // namespace netful
