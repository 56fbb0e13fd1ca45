#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/TweenEngine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace netful {

inline constexpr float kFrame = 1.0f / 60;  // seconds

// A headless scene with the tween engine installed and one object to animate, stepped at 60
// frames per second.
class TweenTest : public ::testing::Test {
protected:
    Scene scene;
    TweenEngine& engine = InstallTweens(scene);
    Tweens& tweens = engine;
    SceneObject* obj = scene.CreateObject("Obj");

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
};

inline void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Same orientation, whichever Euler angles describe it.
inline void ExpectSameRotation(Quat a, Quat b, float tolerance = 1e-4f) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tolerance);
}

}  // namespace netful
