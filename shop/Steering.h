#pragma once
// Walking and sailing by hand: a straight step toward a point and a turn limited per step, as the
// customers and the delivery boat move (positions set directly, nothing collides).
#include <cmath>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Trig.h"

namespace netful {

// `from` moved toward `to` by at most `maxDistance`, landing exactly on `to` when nearer.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-6f) return to;
    return from + d / len * maxDistance;
}

// The unit direction `current` turned toward `target` by at most `maxRadians`.
inline Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians) {
    float lc = glm::length(current), lt = glm::length(target);
    if (lt < 1e-6f) return current;
    Vec3 t = target / lt;
    if (lc < 1e-6f) return t;
    Vec3 c = current / lc;
    float cosAngle = std::clamp(glm::dot(c, t), -1.0f, 1.0f);
    float angle = Acos(cosAngle);
    if (angle <= maxRadians) return t;
    Vec3 perp = t - c * cosAngle;
    // Straight behind: turn about the vertical.
    if (glm::length(perp) < 1e-6f) perp = glm::cross(Up(), c);
    if (glm::length(perp) < 1e-6f) perp = Right();
    perp = glm::normalize(perp);
    return c * Cos(maxRadians) + perp * Sin(maxRadians);
}

// Turns `obj` toward `destination` by at most one radian, looking along the result with world up.
inline void TurnToward(SceneObject& obj, Vec3 destination) {
    Vec3 dir = RotateTowards(obj.ForwardAxis(), destination - obj.Position(), 1.0f);
    obj.SetRotation(LookRotation(dir, Up()));
}

}  // namespace netful
