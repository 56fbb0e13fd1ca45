/*
 * Answers plan-view questions for steering: heights are dropped, and a zone's shape comes from its
 * box collider, else its sphere, else a circle of radius 1. AroundZone turns zones into circles,
 * which WayAround takes as obstacles to pick one next heading point. Nothing is remembered between
 * calls, so a caller asks again as it moves.
 */
#include "bot/ZoneShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Physics.h"
#include "platform/SceneObject.h"

namespace netful {

bool InsideZone(const SceneObject& zone, Vec3 p, float margin) {
    auto* box = zone.GetComponent<BoxCollider>();
    Vec3 local = zone.InverseTransformPoint(p);
    if (box) {
        // Negative on an axis means between the two faces. Multiplying by the scale turns that
        // depth into world units, the units of the margin: a local depth of 0.2 at scale 2 is 0.4,
        // which passes a margin of 0.3.
        Vec3 d = glm::abs(local - box->center.get()) - box->size.get() * 0.5f;
        Vec3 scale = zone.LossyScale();
        return d.x * std::abs(scale.x) < -margin && d.z * std::abs(scale.z) < -margin;
    }
    if (auto* sphere = zone.GetComponent<SphereCollider>())
        return FlatDistance(zone.TransformPoint(sphere->center), p) < sphere->radius - margin;
    return FlatDistance(zone.Position(), p) < 1 - margin;
}

Circle AroundZone(const SceneObject& zone, float margin) {
    Vec3 scale = glm::abs(zone.LossyScale());
    if (auto* box = zone.GetComponent<BoxCollider>()) {
        float x = box->size->x * scale.x, z = box->size->z * scale.z;
        // Half the diagonal reaches the corners however the zone is turned about the vertical:
        // sides 3 and 4 give 2.5.
        float half = 0.5f * std::sqrt(x * x + z * z);
        return {zone.TransformPoint(box->center), half + margin};
    }
    if (auto* sphere = zone.GetComponent<SphereCollider>())
        return {zone.TransformPoint(sphere->center), sphere->radius * std::max(scale.x, scale.z) + margin};
    return {zone.Position(), 1 + margin};
}

Vec3 WayAround(Vec3 from, Vec3 to, const std::vector<Circle>& avoid) {
    Vec3 way = Flat(to - from);
    float length = glm::length(way);
    if (length < 1e-4f) return to;
    Vec3 dir = way / length;
    Vec3 side{dir.z, 0, -dir.x};
    const Circle* first = nullptr;
    // Starting at the full length leaves out circles centred level with the target or beyond it.
    float firstAlong = length;
    for (const Circle& c : avoid) {
        Vec3 rel = Flat(c.center - from);
        float along = glm::dot(rel, dir);
        if (glm::length(rel) < c.radius) {
            // Already within its margin: go round it along the rim rather than further in.
            if (along <= 0) continue;
            Vec3 out = glm::normalize(-rel + Vec3(1e-5f, 0, 0));
            Vec3 rim{out.z, 0, -out.x};
            if (glm::dot(rim, dir) < 0) rim = -rim;
            Vec3 p = from + rim * 2.0f + out * 0.5f;
            return {p.x, to.y, p.z};
        }
        float across = glm::length(rel - dir * along);
        if (along <= 0 || along >= length + c.radius || across >= c.radius) continue;
        if (along < firstAlong) {
            firstAlong = along;
            first = &c;
        }
    }
    if (!first) return to;
    Vec3 rel = Flat(first->center - from);
    // Pass on the side the obstacle's centre is not.
    float s = glm::dot(rel, side) > 0 ? -1.0f : 1.0f;
    // From (0,0,0) to (0,0,10) with a circle of radius 2 at (1,0,5), side is (1,0,0) and s is -1,
    // so the heading point is (-1.75,0,5).
    Vec3 point = first->center + side * (s * (first->radius + 0.75f));
    return {point.x, to.y, point.z};
}

bool CrossesWall(const SceneObject& wall, Vec3 from, Vec3 to) {
    Vec3 a = wall.InverseTransformPoint(from), b = wall.InverseTransformPoint(to);
    auto* box = wall.GetComponent<BoxCollider>();
    Vec3 c = box ? box->center.get() : Vec3(0, 0, 0);
    Vec3 half = box ? box->size.get() * 0.5f : Vec3(0.5f, 0.5f, 0.5f);
    // Slab test of the segment against the wall's box, in the plane.
    float t0 = 0, t1 = 1;
    bool hit = true;
    for (int axis : {0, 2}) {
        float d = b[axis] - a[axis];
        float lo = c[axis] - half[axis], hi = c[axis] + half[axis];
        // Parallel to this slab: dividing by d would blow up, so the start alone decides.
        if (std::abs(d) < 1e-6f) {
            if (a[axis] < lo || a[axis] > hi) hit = false;
            continue;
        }
        float u = (lo - a[axis]) / d, v = (hi - a[axis]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
    }
    return hit && t0 <= t1;
}

}  // namespace netful
