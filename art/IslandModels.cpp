/*
 * Shapes the island's scenery from a few coloured solids. Most functions take one path: fill a
 * local MeshBuilder, pose parts between Push and Pop, and hand over the result with Take, so
 * nothing is carried from one call to the next. The sky skips the builder and writes its own
 * vertices and indexes, which lets colours blend from ring to ring instead of staying flat on each
 * face. The seagull is rebuilt for each frame at another wing angle.
 */
#include "art/IslandModels.h"

#include <cmath>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

MeshData Seagull(float flap) {
    MeshBuilder b;
    const Paint white = Solid(0xFFFFFF), grey = Solid(0xB0BEC5), tip = Solid(0x37474F),
                beak = Solid(0xFFB300);
    b.Ellipsoid({0, 0, 0}, {0.16f, 0.15f, 0.36f}, white, white, 6, 4);
    b.Ellipsoid({0, 0.12f, 0.3f}, {0.12f, 0.12f, 0.13f}, white, white, 6, 4);
    // Cylinders grow along +Y, so a quarter turn about X lays the beak along +Z, in front of the
    // head.
    b.Push(Move({0, 0.11f, 0.42f}) * TurnX(90));
    b.Cylinder({0, 0, 0}, 0.045f, 0, 0.16f, beak, 4);
    b.Pop();
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        b.Box({s * 0.07f, 0.17f, 0.39f}, {0.03f, 0.04f, 0.03f}, tip);
        // The wing turns about its root on the body, not about the origin. The angle changes sign
        // with the side: at a flap of 30 the +X wing turns by 30 and the other by -30, so both
        // rise together. The dark tip is under the same Push and follows the wing.
        b.Push(About({s * 0.12f, 0.05f, 0.05f}, TurnZ(s * flap)));
        b.Solid({{s * 0.12f, 0.05f, 0.2f},
                 {s * 0.12f, 0.05f, -0.12f},
                 {s * 0.6f, 0.05f, -0.05f},
                 {s * 0.12f, 0.08f, 0.05f}},
                {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}, grey);
        b.Solid({{s * 0.58f, 0.05f, 0.02f},
                 {s * 0.58f, 0.05f, -0.08f},
                 {s * 0.8f, 0.05f, -0.12f},
                 {s * 0.58f, 0.07f, -0.03f}},
                {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}, tip);
        b.Pop();
    }
    b.Solid({{0, 0.02f, -0.3f}, {-0.12f, 0.02f, -0.55f}, {0.12f, 0.02f, -0.55f}, {0, 0.05f, -0.35f}},
            {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}, grey);
    return b.Take();
}

}  // namespace

MeshData PalmMesh() {
    MeshBuilder b;
    Vec3 p(0, 0, 0);
    float lean = 0;
    for (int i = 0; i < 6; ++i) {
        b.Push(Move(p) * TurnZ(lean));
        // Each piece is 0.72 long but the next starts 0.7 further on, and the overlap closes the
        // joint as the trunk bends.
        b.Cylinder({0, 0, 0}, 0.2f - 0.015f * static_cast<float>(i), 0.18f - 0.015f * static_cast<float>(i),
                   0.72f, Solid(i % 2 ? 0xA0703C : 0x8E6232), 6);
        b.Pop();
        // Steps along the lean of the piece just built, and only then leans 3 degrees more, so p
        // stays on the trunk's axis. After six pieces, leaning 0 to 15 degrees, p is the crown, at
        // about (-0.55, 4.15, 0).
        p += Vec3(-std::sin(lean * kDegToRad), std::cos(lean * kDegToRad), 0) * 0.7f;
        lean += 3;
    }
    const Paint leaf = Solid(0x3FAE4A), leafDark = Solid(0x2E8B3A);
    for (int i = 0; i < 7; ++i) {
        b.Push(Move(p) * TurnY(360.0f * static_cast<float>(i) / 7 + 10));
        // The leaf's root, raised middle and drooping end, along +Z before the turn. Each side of
        // the rib is two thin wedges; their fourth corner, 0.04 lower, gives them a body to be
        // seen from below.
        Vec3 a(0, 0.05f, 0), m(0, 0.35f, 1.1f), e(0, -0.5f, 2.1f);
        for (int s : {-1, 1}) {
            Vec3 w(s * 0.38f, 0, 0);
            b.Solid({a, m + w, m, a + Vec3(0, -0.04f, 0)}, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}},
                    i % 2 ? leaf : leafDark);
            b.Solid({m, m + w, e, m + Vec3(0, -0.04f, 0)}, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}},
                    i % 2 ? leaf : leafDark);
        }
        b.Pop();
    }
    for (int i = 0; i < 3; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 3;
        // No transform is pushed here, so the crown's position is added by hand.
        b.Ellipsoid(p + Vec3(0.2f * std::sin(a), -0.15f, 0.2f * std::cos(a)), Vec3(0.14f), Solid(0x6D4C2F),
                    Solid(0x6D4C2F), 6, 4);
    }
    return b.Take();
}

MeshData BushMesh() {
    MeshBuilder b;
    b.Ellipsoid({0, 0.35f, 0}, {0.55f, 0.45f, 0.5f}, Solid(0x4CAF50), Solid(0x388E3C), 7, 4);
    b.Ellipsoid({0.45f, 0.25f, 0.15f}, {0.35f, 0.3f, 0.35f}, Solid(0x66BB6A), Solid(0x43A047), 6, 4);
    b.Ellipsoid({-0.4f, 0.22f, -0.1f}, {0.3f, 0.26f, 0.3f}, Solid(0x5DB85F), Solid(0x3E9A42), 6, 4);
    const unsigned petals[] = {0xEC407A, 0xFFEB3B, 0xFFFFFF};
    const Vec3 spots[] = {{0.1f, 0.78f, 0.2f},
                          {-0.25f, 0.62f, 0.3f},
                          {0.5f, 0.52f, 0.3f},
                          {0.3f, 0.7f, -0.25f},
                          {-0.45f, 0.42f, 0.15f}};
    // Five flowers share three colours in turn: the fourth takes the first colour again.
    for (size_t i = 0; i < std::size(spots); ++i) b.Box(spots[i], Vec3(0.09f), Solid(petals[i % 3]));
    return b.Take();
}

MeshData RockMesh() {
    MeshBuilder b;
    b.Ellipsoid({0, 0.3f, 0}, {0.8f, 0.55f, 0.7f}, Solid(0x9AA4AE), Solid(0x7D8791), 7, 4);
    b.Ellipsoid({0.75f, 0.15f, 0.35f}, {0.35f, 0.28f, 0.3f}, Solid(0xA9B2BA), Solid(0x7D8791), 6, 4);
    // Has to follow both shapes, as it moves vertices already built. The offset depends on
    // position, so corners that meet move together and no cracks open.
    b.Jitter(0.16f, 7);
    return b.Take();
}

MeshData CoralMesh() {
    MeshBuilder b;
    b.Ellipsoid({0.35f, 0.2f, 0.1f}, {0.45f, 0.3f, 0.4f}, Solid(0xFFA726), Solid(0xF57C00), 7, 4);
    // Branches lean out from the foot, each ending in a round tip.
    const Vec3 tips[] = {{-0.3f, 1.1f, 0}, {0, 1.35f, -0.2f}, {-0.55f, 0.8f, 0.3f}, {0.15f, 0.95f, 0.35f}};
    for (size_t i = 0; i < std::size(tips); ++i) {
        unsigned pink = i % 2 ? 0xF06292 : 0xEC407A;
        b.Rod({-0.15f, 0, 0}, tips[i], 0.09f, Solid(pink), 5);
        // The ball is wider than the branch, 0.13 against 0.09, and so covers its cut end.
        b.Ellipsoid(tips[i], Vec3(0.13f), Solid(0xF8BBD0), Solid(pink), 5, 3);
    }
    return b.Take();
}

MeshData DockMesh() {
    MeshBuilder b;
    for (int i = 0; i < 10; ++i) {
        // Planks 0.35 deep sit 0.4 apart, from -1.8 to 1.8, which leaves gaps of 0.05.
        float z = -1.8f + 0.4f * static_cast<float>(i);
        b.Box({0, 0.1f, z}, {3, 0.1f, 0.35f}, Solid(i % 2 ? 0xB5835A : 0xC9976A));
    }
    for (int s : {-1, 1}) b.Box({s * 1.1f, -0.02f, 0}, {0.2f, 0.15f, 4}, Solid(0x8D5F3A));
    for (int sx : {-1, 1})
        for (int sz : {-1, 0, 1})
            b.Cylinder({sx * 1.45f, -1.4f, sz * 1.8f}, 0.13f, 0.13f, 1.8f, Solid(0x8D5F3A), 6);
    return b.Take();
}

MeshData FenceMesh() {
    MeshBuilder b;
    const Paint post = Solid(0xC9976A), rail = Solid(0xB5835A);
    // The limit has some slack because adding 1.4 repeatedly gathers rounding error; with exactly
    // 14 the last of the 21 posts could be lost. The posts span -14 to 14, as the rails do.
    for (float z = -14; z <= 14.01f; z += 1.4f) {
        b.Box({0, 0.45f, z}, {0.16f, 0.9f, 0.16f}, post);
        b.Solid({{-0.08f, 0.9f, z - 0.08f},
                 {0.08f, 0.9f, z - 0.08f},
                 {0.08f, 0.9f, z + 0.08f},
                 {-0.08f, 0.9f, z + 0.08f},
                 {0, 1.02f, z}},
                {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 1, 2, 3}}, post);
    }
    for (float y : {0.35f, 0.7f}) b.Box({0, y, 0}, {0.06f, 0.1f, 28}, rail);
    return b.Take();
}

// A slab of land one unit across: the top takes the tint (sand or grass), the sloping shore stays
// sand and a band of foam lies where it meets the sea.
MeshData LandMesh() {
    MeshBuilder b;
    const float top = 0.5f, foot = 0.56f, depth = -0.6f;
    b.Quad({-top, 0, -top}, {-top, 0, top}, {top, 0, top}, {top, 0, -top}, Tinted(0xF2D28B));
    const Paint shore = Solid(0xE3BD72), foam{Hex(0xE8F7FF, 0.9f), 0, 0};
    Vec3 in[4] = {{-top, 0, -top}, {top, 0, -top}, {top, 0, top}, {-top, 0, top}};
    Vec3 out[4] = {{-foot, depth, -foot}, {foot, depth, -foot}, {foot, depth, foot}, {-foot, depth, foot}};
    // Half the shore's width at height -0.1, a sixth of the way down the slope: 0.5 + 0.06 * 0.1 /
    // 0.6 = 0.51. This puts the foam's inner edge on the slope, so the 0.1 here and the heights in
    // f0 must change together.
    float f = top + (foot - top) * 0.1f / -depth;
    Vec3 f0[4] = {{-f, -0.1f, -f}, {f, -0.1f, -f}, {f, -0.1f, f}, {-f, -0.1f, f}};
    // The outer edge lies further out and 0.005 higher, clear of the slope, so the two surfaces
    // don't flicker through each other.
    float g = f + 0.012f;
    Vec3 f1[4] = {{-g, -0.095f, -g}, {g, -0.095f, -g}, {g, -0.095f, g}, {-g, -0.095f, g}};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        b.Quad(in[i], out[i], out[j], in[j], shore);
        b.Quad(f0[i], f1[i], f1[j], f0[j], foam);
    }
    return b.Take();
}

// A dome around the eye: sky from the zenith down to the horizon haze, sea below it. Faces point
// inward.
MeshData SkyMesh() {
    MeshData m;
    const int segments = 16;
    // Rings crowd about the horizon, where haze turns to sea between 0 and -8 degrees. This list,
    // the colours and the count must keep the same length.
    const float rings[] = {90, 40, 15, 4, 0, -8, -90};  // elevation, degrees
    const Color colours[] = {Hex(0x3E9BE0), Hex(0x74BDF0), Hex(0xA9DAF8), Hex(0xD6EEFB),
                             Hex(0xE6F4FA), Hex(0x7FC4E8), Hex(0x1E88C8)};
    const int count = 7;
    for (int r = 0; r < count; ++r)
        for (int s = 0; s <= segments; ++s) {
            // The last column repeats the first to close the circle, so a ring holds 17 vertices,
            // not 16.
            float e = rings[r] * kDegToRad, a = 2 * kPi * static_cast<float>(s) / segments;
            Vec3 p(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
            MeshVertex v;
            v.position = p * 0.5f;
            v.normal = -p;
            v.color = colours[r];
            v.extra = {0, 0};
            m.vertices.push_back(v);
        }
    for (int r = 0; r + 1 < count; ++r)
        for (int s = 0; s < segments; ++s) {
            auto at = [&](int ring, int seg) { return static_cast<uint16_t>(ring * (segments + 1) + seg); };
            // Both triangles wind counter-clockwise as seen from the centre; the reverse order
            // would turn the dome's faces outward.
            for (uint16_t i :
                 {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)})
                m.indices.push_back(i);
        }
    return m;
}

std::vector<MeshData> SeagullFrames() {
    std::vector<MeshData> flaps;
    // The angles come to about 0, 26, 26, 0, -26 and -26 degrees. A seventh frame would equal the
    // first, so stopping at six lets the loop run on without a pause.
    for (int f = 0; f < 6; ++f) flaps.push_back(Seagull(30 * std::sin(2 * kPi * static_cast<float>(f) / 6)));
    return flaps;
}

}  // namespace netful
