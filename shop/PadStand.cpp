#include "shop/PadStand.h"

#include <cmath>

#include "platform/Physics.h"

namespace netful {

namespace {

constexpr float kStill = 0.01f;  // units a step that still count as standing

}  // namespace

bool OnFootprint(const SceneObject& pad, Vec3 feet) {
    const auto* box = pad.GetComponent<BoxCollider>();
    if (!box) return false;
    Vec3 local = pad.InverseTransformPoint(feet) - box->center.get();
    Vec3 half = box->size.get() * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
}

bool PadStand::Step(SceneObject& volume, Vec3 feet, float dt, float dwell) {
    bool again = pad.Get() == &volume;
    bool still = again && glm::length(Vec2(feet.x - last.x, feet.z - last.z)) <= kStill;
    pad = &volume;
    last = feet;
    on = OnFootprint(volume, feet);
    // A step taken, or a foot off the pad, starts the wait again.
    stood = on && still ? stood + dt : 0;
    return on && stood >= dwell;
}

void PadStand::Leave(const SceneObject& volume) {
    if (pad.Get() != &volume) return;
    pad = nullptr;
    stood = 0;
    on = false;
}

}  // namespace netful
