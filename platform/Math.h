#pragma once
// Vectors and the one rotation convention of the game.
//
// Y is up. Euler angles are degrees (pitch about X, yaw about Y, roll about Z) and are applied
// roll first, then pitch, then yaw: q = yaw(Y) * pitch(X) * roll(Z). A yaw of 0 looks along +Z and a
// yaw of 90 looks along +X; a positive pitch tilts the forward axis down.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace netful {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel in [0, 1].
using Color = glm::vec4;

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline Vec3 Forward() {
    return {0, 0, 1};
}
inline Vec3 Up() {
    return {0, 1, 0};
}
inline Vec3 Right() {
    return {1, 0, 0};
}

Quat QuatFromEuler(Vec3 eulerDegrees);
// Angles in [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation whose forward (+Z) points along dir with up kept as close to `up` as possible.
Quat LookRotation(Vec3 dir, Vec3 up = Up());

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// Critically damped spring toward target; velocity carries the state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

}  // namespace netful
