/*
 * Bounds each frame's time step, and advances the scene before drawing it.
 */
#include "app/Frame.h"

#include <algorithm>

#include "backend/GlRenderer.h"
#include "engine/runtime/Runtime.h"

namespace netful {

float FrameClock::Next(double now) {
    // A stall of 2 s plays as 0.1 s; a clock running backwards gives 0.
    double dt = first_ ? Runtime::kFrameTime : std::clamp(now - last_, 0.0, kLongestFrame);
    first_ = false;
    last_ = now;
    return static_cast<float>(dt);
}

void PlayFrame(Runtime& runtime, GlRenderer& renderer, float dt, int width, int height) {
    runtime.Step(dt);
    renderer.Draw(runtime.GetScene(), width, height, kSeaColor);
}

}  // namespace netful
