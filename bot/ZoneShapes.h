#pragma once
// The ground as the bot sees it from above: whether a point stands in a zone, the circle that
// takes a zone in, the way past circles in the way, and whether a way crosses a wall.
#include <vector>

#include "platform/Math.h"

namespace netful {

class SceneObject;

struct Circle {
    Vec3 center;
    float radius;
};

inline Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

inline float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Flat(a - b));
}

// Inside the zone's collider by more than `margin`, seen from above.
bool InsideZone(const SceneObject& zone, Vec3 p, float margin = 0);
// The circle round the zone's collider, `margin` wider.
Circle AroundZone(const SceneObject& zone, float margin);
// Where to head for on the way to `to`: `to` itself, or a point beside the first circle in the
// way (round its rim when already within it).
Vec3 WayAround(Vec3 from, Vec3 to, const std::vector<Circle>& avoid);
// The way from `from` to `to` crosses the wall's box (its unit box when it has no box collider).
bool CrossesWall(const SceneObject& wall, Vec3 from, Vec3 to);

}  // namespace netful
