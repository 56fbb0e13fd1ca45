/*
 * Answers two questions about placed shapes: whether a pair touches, and how far and which way a
 * capsule must move to leave a shape. Overlap picks a route by type: a pair with a sphere or
 * capsule comes down to a squared distance compared with radii, and two boxes go through
 * separating axes. Penetration shares the segment and box distance helpers but needs a direction
 * too, so it handles touching centre lines and segments inside a box separately. The functions
 * keep no state between calls.
 */
#include "engine/physics/Shapes.h"

#include <limits>

namespace netful::physics {

namespace {

constexpr float kTiny = 1e-12f;

// With half.x at its default of zero, as for a sphere, both ends fall on the centre and the
// segment tests take their point branches.
Vec3 SegmentStart(const WorldShape& s) {
    return s.center - s.axis[0] * s.half.x;
}
Vec3 SegmentEnd(const WorldShape& s) {
    return s.center + s.axis[0] * s.half.x;
}

// Closest points of segments p1-q1 and p2-q2 (c1 on the first, c2 on the second).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments make denom zero, as with lengths 2 and 4 along X: 4 * 16 - 8 * 8.
            // Any s then serves as a start, so 0 is taken and t follows from it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for this s may lie off the second segment; it is then pinned to an end
            // and s is solved again for that end, or the pair would not be closest.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ClosestOnBox(Vec3 p, const WorldShape& box) {
    Vec3 d = p - box.center;
    Vec3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        // The axes must be unit length for the dot product to be a distance. A point inside is not
        // clamped, so it comes back as itself, at distance zero.
        float dist = std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
        q += box.axis[i] * dist;
    }
    return q;
}

float DistanceSqToBox(Vec3 p, const WorldShape& box) {
    Vec3 q = ClosestOnBox(p, box);
    return glm::dot(p - q, p - q);
}

// The point of segment a-b nearest the box. The squared distance to a convex set is convex along
// a line, so a ternary search converges on the minimum; it stops early once under `enough`.
Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, const WorldShape& box, float enough, float& distSq) {
    float lo = 0, hi = 1;
    float da = DistanceSqToBox(a, box), db = DistanceSqToBox(b, box);
    Vec3 best = da <= db ? a : b;
    distSq = std::min(da, db);
    if (distSq <= enough || glm::dot(b - a, b - a) <= kTiny) return best;
    // Each round keeps two thirds of the range, and (2/3)^40 is about 9e-8, so the width test ends
    // this after some 40 rounds; the cap holds if rounding stalls the narrowing.
    for (int i = 0; i < 48 && hi - lo > 1e-7f; ++i) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        Vec3 p1 = a + (b - a) * m1, p2 = a + (b - a) * m2;
        float d1 = DistanceSqToBox(p1, box), d2 = DistanceSqToBox(p2, box);
        if (d1 < distSq) distSq = d1, best = p1;
        if (d2 < distSq) distSq = d2, best = p2;
        if (distSq <= enough) break;
        if (d1 < d2)
            hi = m2;
        else
            lo = m1;
    }
    return best;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: three faces of each box and the nine edge cross products.
    float r[3][3], absR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // Near-parallel edges give a cross product close to zero, where rounding alone could
            // look like a gap. The small addition tips such cases towards overlap.
            absR[i][j] = std::abs(r[i][j]) + eps;
        }
    Vec3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tb) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross product axis is not normalized: both radii and the centre offset carry the
            // same scale, so the comparison still holds.
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb) return false;
        }
    }
    return true;
}

// Round shapes (sphere, capsule) against anything.
bool RoundOverlap(const WorldShape& round, const WorldShape& other) {
    Vec3 p0 = SegmentStart(round), p1 = SegmentEnd(round);
    if (other.type == WorldShape::kBox) {
        float r2 = round.radius * round.radius, d2;
        if (round.type == WorldShape::kSphere) return DistanceSqToBox(round.center, other) <= r2;
        // Only yes or no matters here, so the search may stop at the first point within the
        // radius.
        SegmentPointNearestBox(p0, p1, other, r2, d2);
        return d2 <= r2;
    }
    float rr = round.radius + other.radius;
    Vec3 c1, c2;
    if (round.type == WorldShape::kSphere && other.type == WorldShape::kSphere) {
        c1 = round.center;
        c2 = other.center;
    } else {
        ClosestSegmentSegment(p0, p1, SegmentStart(other), SegmentEnd(other), c1, c2);
    }
    return glm::dot(c1 - c2, c1 - c2) <= rr * rr;
}

Vec3 AnyPerpendicular(Vec3 axis) {
    Vec3 n = glm::cross(axis, Vec3(0, 0, 1));
    // An axis along Z has no usable cross product with Z, so X stands in.
    if (glm::dot(n, n) < 1e-8f) n = glm::cross(axis, Vec3(1, 0, 0));
    return glm::normalize(n);
}

}  // namespace

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.type != WorldShape::kBox) return RoundOverlap(a, b);
    if (b.type != WorldShape::kBox) return RoundOverlap(b, a);
    return BoxBox(a, b);
}

// The normal points from the shape towards the capsule. Depth is written even when the result is
// false, and may then be negative.
bool Penetration(Vec3 p0, Vec3 p1, float r, const WorldShape& s, Vec3& normal, float& depth) {
    constexpr float kMargin = 1e-6f;
    Vec3 axis = glm::dot(p1 - p0, p1 - p0) > kTiny ? glm::normalize(p1 - p0) : Vec3(0, 1, 0);
    if (s.type != WorldShape::kBox) {
        Vec3 c1, c2;
        ClosestSegmentSegment(p0, p1, SegmentStart(s), SegmentEnd(s), c1, c2);
        Vec3 diff = c1 - c2;
        float d = glm::length(diff);
        depth = r + s.radius - d;
        if (depth <= kMargin) return false;
        // Where the centre lines meet, diff has no direction to normalize, so the push goes
        // sideways to the capsule.
        normal = d > 1e-7f ? diff / d : AnyPerpendicular(axis);
        return true;
    }
    float d2;
    // A limit of zero keeps the search going for the nearest point, since depth and normal depend
    // on it.
    Vec3 q = SegmentPointNearestBox(p0, p1, s, 0.0f, d2);
    if (d2 > 1e-12f) {
        float d = std::sqrt(d2);
        depth = r - d;
        if (depth <= kMargin) return false;
        normal = (q - ClosestOnBox(q, s)) / d;
        return true;
    }
    // The segment reaches into the box: leave along the face that needs the shortest push.
    depth = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float a = glm::dot(p0 - s.center, s.axis[i]), b = glm::dot(p1 - s.center, s.axis[i]);
        float lo = std::min(a, b) - r, hi = std::max(a, b) + r;
        // With half 1, both ends at 0.8 and r 0.3, lo is 0.5 and hi 1.1: up costs 0.5 and down
        // 2.1, so the capsule leaves along the positive axis.
        float up = s.half[i] - lo, down = hi + s.half[i];
        if (up < depth) depth = up, normal = s.axis[i];
        if (down < depth) depth = down, normal = -s.axis[i];
    }
    return depth > kMargin;
}

}  // namespace netful::physics
