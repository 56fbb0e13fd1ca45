#include "bot/Thumb.h"

#include "platform/Input.h"
#include "platform/Scene.h"

namespace netful {

namespace {

constexpr int kStickPointer = 0;
const Vec2 kStick{540, 520};        // reference pixels: where the thumb goes down, low on the screen
constexpr float kDeflection = 120;  // reference pixels; short of the rim, so the stick never reads 1.0
constexpr float kTurnStepCosine = 0.99863f;  // cos 3 degrees: smaller turns keep the thumb still

}  // namespace

void Thumb::Hold(Scene& scene, Vec2 direction) {
    Input& input = scene.Service<Input>();
    if (!held_) {
        input.Push({PointerPhase::Down, kStickPointer, kStick});
        held_ = true;
        heldDirection_ = {0, 0};
    }
    // Both are unit length, so their dot product is the cosine of the turn between them.
    bool turned = glm::dot(direction, heldDirection_) < kTurnStepCosine;
    if (glm::length(heldDirection_) < 0.5f || turned) {
        heldDirection_ = direction;
        input.Push({PointerPhase::Move, kStickPointer, kStick + direction * kDeflection});
    }
}

void Thumb::Let(Scene& scene) {
    if (!held_) return;
    scene.Service<Input>().Push({PointerPhase::Up, kStickPointer, kStick + heldDirection_ * kDeflection});
    held_ = false;
    heldDirection_ = {0, 0};
}

}  // namespace netful
