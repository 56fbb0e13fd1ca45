#pragma once
#include <cstdint>

namespace netful {

// Game time, advanced once per frame by the scene.
struct Time {
    double time = 0;                  // seconds of game time since the scene started
    float deltaTime = 0;              // seconds this frame; the physics step length inside physics steps
    float frameDeltaTime = 0;         // seconds this frame, also inside physics steps
    float fixedDeltaTime = 0.02f;     // seconds per physics step (50 per second)
    int maxPhysicsStepsPerFrame = 8;  // catch-up cap after a long frame; the rest is dropped
    int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

// Frame pacing asked for by the game; the window backend honours it.
struct FramePacing {
    int vSyncCount = 1;        // 0 = no vertical sync
    int targetFrameRate = -1;  // frames per second; -1 = as fast as vsync allows
};

}  // namespace netful
