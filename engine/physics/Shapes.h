#pragma once
// Collider shapes placed in the world, their bounds, and the exact overlap and push-out tests.
#include <cstdint>

#include "platform/Math.h"

namespace netful::physics {

struct Aabb {
    Vec3 min;
    Vec3 max;
};

inline bool AabbOverlap(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// A sphere is a capsule of no length; boxes are oriented.
struct WorldShape {
    enum Type : uint8_t { kSphere, kCapsule, kBox };
    Type type = kSphere;
    Vec3 center{0, 0, 0};
    float radius = 0;  // sphere and capsule; a sphere reads nothing after it
    // Box: unit axes and half extents. Capsule: axis[0] is the unit direction of the segment and
    // half.x its half length.
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{0, 0, 0};
};

inline Aabb BoundsOf(const WorldShape& s) {
    if (s.type == WorldShape::kSphere) return {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
    if (s.type == WorldShape::kBox) {
        Vec3 e(0);
        for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.half[i];
        return {s.center - e, s.center + e};
    }
    Vec3 p0 = s.center - s.axis[0] * s.half.x, p1 = s.center + s.axis[0] * s.half.x;
    Vec3 r(s.radius);
    return {glm::min(p0, p1) - r, glm::max(p0, p1) + r};
}

// True when the two shapes touch or overlap.
bool Overlap(const WorldShape& a, const WorldShape& b);

// How far the capsule (segment p0-p1, radius r) sinks into `s`, and the unit direction that takes
// it out. False when it does not sink in by more than a rounding margin.
bool Penetration(Vec3 p0, Vec3 p1, float r, const WorldShape& s, Vec3& normal, float& depth);

}  // namespace netful::physics
