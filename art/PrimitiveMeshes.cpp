#include "art/PrimitiveMeshes.h"

#include <cmath>
#include <utility>

namespace netful {

namespace {

constexpr int kRoundSegments = 20;  // around the Y axis
constexpr int kSphereRings = 12;    // pole to pole
constexpr int kCapRings = 6;        // per capsule end
constexpr float kPi = 3.14159265358979f;

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = static_cast<uint16_t>(m.vertices.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int k = 0;
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, normal, {1, 1, 1, 1}, {1, 0}, uv[k++]});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Cube() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = side;
            Vec3 u(0), v(0);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

// A ring of the lathe: a point of the profile (distance from the axis, height) and its normal.
struct Ring {
    float radius;
    float y;
    Vec2 normal;  // (outward, up)
};

// Turns the profile about the Y axis. Neighbouring rings at the same place start a new band with
// other normals (a hard edge), so they make no triangles of their own.
MeshData Lathe(const std::vector<Ring>& profile) {
    MeshData m;
    for (const Ring& r : profile)
        for (int s = 0; s <= kRoundSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kRoundSegments;
            Vec3 dir(std::sin(a), 0, std::cos(a));
            m.vertices.push_back({dir * r.radius + Vec3(0, r.y, 0),
                                  glm::normalize(dir * r.normal.x + Vec3(0, r.normal.y, 0))});
            m.vertices.back().uv = {static_cast<float>(s) / kRoundSegments, r.y};
        }
    const int row = kRoundSegments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        if (profile[i].radius == profile[i + 1].radius && profile[i].y == profile[i + 1].y) continue;
        for (int s = 0; s < kRoundSegments; ++s) {
            auto at = [&](size_t ring, int seg) { return static_cast<uint16_t>(ring * row + seg); };
            for (uint16_t idx :
                 {at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s), at(i + 1, s + 1), at(i, s + 1)})
                m.indices.push_back(idx);
        }
    }
    return m;
}

// Rings of a half sphere of radius r centred at height cy, from its pole to its equator.
void AddDome(std::vector<Ring>& out, float r, float cy, bool top, int rings) {
    for (int i = 0; i <= rings; ++i) {
        float a = 0.5f * kPi * static_cast<float>(i) / rings;  // 0 at the pole
        float up = top ? std::cos(a) : -std::cos(a);
        out.push_back({r * std::sin(a), cy + r * up, {std::sin(a), up}});
    }
}

MeshData Sphere() {
    std::vector<Ring> p;
    for (int i = 0; i <= kSphereRings; ++i) {
        float a = kPi * static_cast<float>(i) / kSphereRings;
        p.push_back({0.5f * std::sin(a), 0.5f * std::cos(a), {std::sin(a), std::cos(a)}});
    }
    return Lathe(p);
}

MeshData Capsule() {
    std::vector<Ring> p;
    AddDome(p, 0.5f, 0.5f, true, kCapRings);
    std::vector<Ring> bottom;
    AddDome(bottom, 0.5f, -0.5f, false, kCapRings);
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) p.push_back(*it);
    return Lathe(p);
}

MeshData Cylinder() {
    Vec2 up(0, 1), side(1, 0), down(0, -1);
    return Lathe(
        {{0, 1, up}, {0.5f, 1, up}, {0.5f, 1, side}, {0.5f, -1, side}, {0.5f, -1, down}, {0, -1, down}});
}

MeshData Plane() {
    MeshData m;
    AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return m;
}

MeshData Quad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

// Makes each triangle wind counter-clockwise about its vertices' normals, whatever order the
// generator listed them in.
void WindOutward(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

}  // namespace

const std::vector<std::string_view>& PrimitiveMeshNames() {
    static const std::vector<std::string_view> names = {"Cube",     "Sphere", "Capsule",
                                                        "Cylinder", "Plane",  "Quad"};
    return names;
}

MeshData MakePrimitiveMesh(std::string_view name) {
    MeshData m = name == "Sphere"     ? Sphere()
                 : name == "Capsule"  ? Capsule()
                 : name == "Cylinder" ? Cylinder()
                 : name == "Plane"    ? Plane()
                 : name == "Quad"     ? Quad()
                                      : Cube();
    WindOutward(m);
    return m;
}

}  // namespace netful
