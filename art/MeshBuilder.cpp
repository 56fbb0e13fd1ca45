/*
 * Collects triangles into one mesh, each with its own paint and flat normal. Shapes are given in
 * local coordinates, the top of the transform stack places them, and every triangle ends in Emit,
 * which alone appends to the mesh. Closed shapes pass through Facing, which orders corners so that
 * normals point outward, while Triangle and Quad keep the order given. A Push affects only shapes
 * added before its Pop, and Take hands over the result.
 */
#include "art/MeshBuilder.h"

#include <cmath>

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Splits the number into red, green and blue from 0 to 1: 0xFF7043 gives 1.0, 0.44 and 0.26.
Color Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Paint Solid(unsigned rgb, float shine) {
    return {Hex(rgb), 0, shine};
}

Paint Tinted(unsigned rgb, float shine) {
    return {Hex(rgb), 1, shine};
}

Mat4 Move(Vec3 offset) {
    return glm::translate(Mat4(1), offset);
}
Mat4 TurnX(float degrees) {
    return glm::rotate(Mat4(1), degrees * kDegToRad, Vec3(1, 0, 0));
}
Mat4 TurnY(float degrees) {
    return glm::rotate(Mat4(1), degrees * kDegToRad, Vec3(0, 1, 0));
}
Mat4 TurnZ(float degrees) {
    return glm::rotate(Mat4(1), degrees * kDegToRad, Vec3(0, 0, 1));
}
Mat4 Grow(Vec3 scale) {
    return glm::scale(Mat4(1), scale);
}
// Reads right to left: brings the joint to the origin, turns, and moves it back, so the joint
// itself stays put.
Mat4 About(Vec3 joint, const Mat4& turn) {
    return Move(joint) * turn * Move(-joint);
}

// The new transform applies before those already on the stack, so it works in their local space.
void MeshBuilder::Push(const Mat4& m) {
    stack_.push_back(stack_.back() * m);
}

void MeshBuilder::Pop() {
    // The bottom entry stays, because Push and Place read the top unchecked; a surplus Pop does
    // nothing.
    if (stack_.size() > 1) stack_.pop_back();
}

Vec3 MeshBuilder::Place(Vec3 p) const {
    return Vec3(stack_.back() * Vec4(p, 1));
}

void MeshBuilder::Emit(Vec3 a, Vec3 b, Vec3 c, const Paint& p) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Corners that coincide or lie in a line have no normal, and dividing by a zero length would
    // give NaN.
    if (len < 1e-10f) return;
    n /= len;
    // A full mesh drops further triangles silently; it holds at most 65535 vertices, or 21845
    // triangles.
    if (mesh_.vertices.size() + 3 > 65535) return;  // 16-bit indices
    auto base = static_cast<uint16_t>(mesh_.vertices.size());
    for (Vec3 v : {a, b, c}) {
        MeshVertex mv;
        mv.position = v;
        mv.normal = n;
        mv.color = p.color;
        mv.extra = {p.tint, p.shine};
        mv.uv = {v.x, v.z};
        mesh_.vertices.push_back(mv);
    }
    for (int i = 0; i < 3; ++i) mesh_.indices.push_back(static_cast<uint16_t>(base + i));
}

// Swapping two corners reverses the normal. The inside point must lie off the triangle's plane: at
// a dot product of 0 it decides nothing and the given order stays.
void MeshBuilder::Facing(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, const Paint& p) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    Emit(a, b, c, p);
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, const Paint& p) {
    Emit(Place(a), Place(b), Place(c), p);
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Paint& p) {
    Triangle(a, b, c, p);
    Triangle(a, c, d, p);
}

void MeshBuilder::Box(Vec3 center, Vec3 size, const Paint& p) {
    Vec3 h = size * 0.5f;
    std::vector<Vec3> c;
    // The bits of i choose the signs of x, y and z, so corner 5 is (+x, -y, +z). The faces below
    // list corners in order round each rim, hence 0, 1, 3, 2.
    for (int i = 0; i < 8; ++i)
        c.push_back(center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    Solid(c, {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}}, p);
}

// The centre averages every corner given, even one that no face uses, so a caller can add a loose
// corner to steer which way a flat face looks. Faces are cut into fans from their first corner, 0
// 1 2 then 0 2 3, so they must be convex.
void MeshBuilder::Solid(const std::vector<Vec3>& corners, const std::vector<std::vector<int>>& faces,
                        const Paint& p) {
    std::vector<Vec3> placed;
    Vec3 centre(0);
    for (Vec3 c : corners) {
        placed.push_back(Place(c));
        centre += placed.back();
    }
    centre /= static_cast<float>(std::max<size_t>(placed.size(), 1));
    for (const auto& f : faces)
        for (size_t i = 1; i + 1 < f.size(); ++i)
            Facing(placed[static_cast<size_t>(f[0])], placed[static_cast<size_t>(f[i])],
                   placed[static_cast<size_t>(f[i + 1])], centre, p);
}

void MeshBuilder::Ellipsoid(Vec3 center, Vec3 radii, const Paint& p, int segments, int rings) {
    Ellipsoid(center, radii, p, p, segments, rings);
}

void MeshBuilder::Ellipsoid(Vec3 center, Vec3 radii, const Paint& top, const Paint& below, int segments,
                            int rings) {
    auto at = [&](int ring, int seg) {
        float a = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        // Odd rings are turned by half a segment, which staggers the triangles.
        float b = 2 * kPi * (static_cast<float>(seg) + 0.5f * static_cast<float>(ring % 2)) /
                  static_cast<float>(segments);
        return center + radii * Vec3(std::sin(a) * std::sin(b), std::cos(a), std::sin(a) * std::cos(b));
    };
    Vec3 inside = Place(center);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            // Paint goes by a band's middle height in local space, so turning the shape does not
            // move the border. With 4 rings the lower two bands take the second paint; with 5 the
            // middle band, level with the centre, keeps the first.
            const Paint& paint = (a.y + d.y) * 0.5f < center.y - 0.15f * radii.y ? below : top;
            // The first ring's top corners and the last ring's bottom ones meet at the poles.
            if (r == 0) {
                Facing(Place(a), Place(d), Place(c), inside, paint);
            } else if (r + 1 == rings) {
                Facing(Place(a), Place(b), Place(c), inside, paint);
            } else {
                Facing(Place(a), Place(b), Place(c), inside, paint);
                Facing(Place(b), Place(d), Place(c), inside, paint);
            }
        }
}

// Grows from the base along local +y. A top radius of 0 makes a cone: the cap and one side
// triangle are skipped, as their corners would coincide.
void MeshBuilder::Cylinder(Vec3 base, float bottomRadius, float topRadius, float height, const Paint& p,
                           int segments) {
    Vec3 inside = Place(base + Vec3(0, height * 0.5f, 0));
    auto ring = [&](float r, float y, int s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Place(base + Vec3(r * std::sin(a), y, r * std::cos(a)));
    };
    Vec3 bottom = Place(base), top = Place(base + Vec3(0, height, 0));
    for (int s = 0; s < segments; ++s) {
        Vec3 a = ring(bottomRadius, 0, s), b = ring(bottomRadius, 0, s + 1);
        Vec3 c = ring(topRadius, height, s), d = ring(topRadius, height, s + 1);
        if (bottomRadius > 0) Facing(bottom, a, b, inside, p);
        if (topRadius > 0) Facing(top, c, d, inside, p);
        Facing(a, b, d, inside, p);
        if (topRadius > 0) Facing(a, d, c, inside, p);
    }
}

void MeshBuilder::Rod(Vec3 from, Vec3 to, float radius, const Paint& p, int segments) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len < 1e-6f) return;
    Vec3 dir = d / len;
    Vec3 axis = glm::cross(Vec3(0, 1, 0), dir);
    // Rounding can carry dir.y just past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(dir.y, -1.0f, 1.0f));
    // Turns the cylinder's +y axis onto the rod's direction. Along y itself the cross product has
    // no length to normalise: up needs no turn, down takes half a turn about x.
    Mat4 turn = glm::length(axis) < 1e-6f ? (dir.y < 0 ? TurnX(180) : Mat4(1))
                                          : glm::rotate(Mat4(1), angle, glm::normalize(axis));
    Push(Move(from) * turn);
    Cylinder(Vec3(0), radius, radius, len, p, segments);
    Pop();
}

// Offsets come from a hash of the position, not the index, so the separate copies Emit makes of a
// shared corner move alike and no cracks open.
void MeshBuilder::Jitter(float amount, unsigned seed) {
    auto hash = [&](Vec3 v, unsigned k) {
        auto q = [](float f) { return static_cast<unsigned>(static_cast<int>(std::floor(f * 1000.0f))); };
        unsigned x = q(v.x) * 73856093u ^ q(v.y) * 19349663u ^ q(v.z) * 83492791u ^ (seed + k) * 2654435761u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return static_cast<float>(x & 0xFFFF) / 65535.0f - 0.5f;
    };
    for (auto& v : mesh_.vertices) {
        Vec3 p = v.position;
        v.position += amount * Vec3(hash(p, 1), hash(p, 2), hash(p, 3));
    }
    // Faces moved: their normals follow.
    for (size_t t = 0; t + 2 < mesh_.indices.size(); t += 3) {
        MeshVertex &a = mesh_.vertices[mesh_.indices[t]], &b = mesh_.vertices[mesh_.indices[t + 1]],
                   &c = mesh_.vertices[mesh_.indices[t + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) > 1e-10f) a.normal = b.normal = c.normal = glm::normalize(n);
    }
}

MeshData MeshBuilder::Take() {
    MeshData out = std::move(mesh_);
    // A moved-from mesh has no promised content, so it is reset before the builder is used again.
    // The transform stack stays as it is.
    mesh_ = {};
    return out;
}

}  // namespace netful
