/*
 * Builds the meshes of three boats and of a towed net out of boxes, rods, ellipsoids and hand-laid
 * faces. The bow points along +z, y is up and x = 0 is the middle line. BoatMesh picks the sizes
 * for a kind, has Hull lay the shell into its MeshBuilder, adds a motor for each hull, then the
 * fittings of that kind, with Cabin for the two larger ones. NetMesh works apart from these, with
 * a builder of its own.
 */
#include "art/BoatModels.h"

#include <cmath>
#include <vector>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

struct HullSpec {
    float length, width, depth, bowRise;
};

// Works out nine cross-sections from stern to bow, then joins each to the next with sides, rim,
// inner walls and floor, and closes the stern last.
void Hull(MeshBuilder& b, const HullSpec& h) {
    const int stations = 8;
    std::vector<std::vector<Vec3>> sections;
    std::vector<float> floors, halfWidths;
    for (int i = 0; i <= stations; ++i) {
        float t = static_cast<float>(i) / stations;  // 0 at the stern
        float z = -h.length * 0.5f + h.length * t;
        // The half width grows from 0.9 of its full value at the stern to all of it amidships,
        // then narrows to a tenth at the bow. Both formulas give 1 at t = 0.5, so the side has no
        // step. A hull 1.5 wide gets 0.675, 0.75 and 0.075 at those three places.
        float w =
            h.width * 0.5f * (t < 0.5f ? 0.9f + 0.2f * t : 1 - 0.9f * std::pow((t - 0.5f) / 0.5f, 1.7f));
        // Cubing t saves the lift for the bow: halfway along, the rim has gained only an eighth of
        // bowRise. The keel rises likewise, to a quarter of its depth.
        float top = 0.45f + h.bowRise * t * t * t;
        float keel = -h.depth * (1 - 0.75f * t * t * t);
        // The order matters below: points 0 and 6 are the left and right rims, 3 is the keel, and
        // each neighbouring pair bounds one of the six painted bands.
        sections.push_back({{-w, top, z},
                            {-w * 0.99f, top - 0.16f, z},
                            {-w * 0.85f, keel * 0.3f, z},
                            {0, keel, z},
                            {w * 0.85f, keel * 0.3f, z},
                            {w * 0.99f, top - 0.16f, z},
                            {w, top, z}});
        floors.push_back(0.12f + 0.6f * h.bowRise * t * t * t);
        halfWidths.push_back(w);
    }
    // Coloured sides with a white band along the top, a white bottom, a coloured rim and white
    // inner walls down to a wooden floor.
    const Paint white = Solid(0xF7F7F2), paint = Tinted(), bottom = Solid(0xF0F0EA), deck = Solid(0xC9976A);
    const Paint* bands[6] = {&white, &paint, &bottom, &bottom, &paint, &white};
    const float rim = 0.09f;
    for (int i = 0; i < stations; ++i) {
        const auto &a = sections[static_cast<size_t>(i)], &c = sections[static_cast<size_t>(i + 1)];
        float zMid = (a[0].z + c[0].z) * 0.5f;
        for (int k = 0; k < 6; ++k) {
            Vec3 p0 = a[static_cast<size_t>(k)], p1 = a[static_cast<size_t>(k + 1)];
            Vec3 q0 = c[static_cast<size_t>(k)], q1 = c[static_cast<size_t>(k + 1)];
            // The fifth point is in no face. It lies inside the hull, and the band is turned away
            // from it, so it shows on the outside.
            b.Solid({p0, p1, q1, q0, Vec3(0, 0.1f, zMid)}, {{0, 1, 2, 3}}, *bands[k]);
        }
        for (int side : {-1, 1}) {
            size_t top = side < 0 ? 0 : 6;
            Vec3 o0 = a[top], o1 = c[top];
            Vec3 in0 = o0 - Vec3(side * rim, 0, 0), in1 = o1 - Vec3(side * rim, 0, 0);
            // The rim faces up; the inner wall faces the middle (its helper point lies outside).
            b.Solid({o0, o1, in1, in0, Vec3(0, -5, zMid)}, {{0, 1, 2, 3}}, paint);
            Vec3 f0(in0.x, floors[static_cast<size_t>(i)], in0.z),
                f1(in1.x, floors[static_cast<size_t>(i + 1)], in1.z);
            b.Solid({in0, in1, f1, f0, Vec3(side * 5.0f, 0.3f, zMid)}, {{0, 1, 2, 3}}, white);
        }
        // Set in by the same rim width, the floor's edges meet the feet of the inner walls.
        Vec3 l0(-(halfWidths[static_cast<size_t>(i)] - rim), floors[static_cast<size_t>(i)], a[0].z);
        Vec3 l1(-(halfWidths[static_cast<size_t>(i + 1)] - rim), floors[static_cast<size_t>(i + 1)], c[0].z);
        Vec3 r0(-l0.x, l0.y, l0.z), r1(-l1.x, l1.y, l1.z);
        b.Solid({l0, r0, r1, l1, Vec3(0, -5, zMid)}, {{0, 1, 2, 3}}, deck);
    }
    // The transom at the stern, and its inner face.
    const auto& s = sections[0];
    b.Solid({s[0], s[1], s[2], s[3], s[4], s[5], s[6], Vec3(0, 0, s[0].z + 0.5f)}, {{0, 1, 2, 3, 4, 5, 6}},
            paint);
    // Moved 0.01 forward, so that this face and the transom do not share a plane and flicker.
    Vec3 t0(s[0].x + rim, s[0].y, s[0].z + 0.01f), t1(s[6].x - rim, s[6].y, s[6].z + 0.01f);
    b.Solid({t0, t1, Vec3(t1.x, floors[0], t1.z), Vec3(t0.x, floors[0], t0.z), Vec3(0, 0.3f, s[0].z - 5)},
            {{0, 1, 2, 3}}, white);
}

// Units ahead of the boat's middle clear for the player standing there.
constexpr float kHelmClearance = 0.45f;

// `at` is the middle of the cabin's foot, not of its box. The roof rests on the walls and
// overhangs them by 0.07 at each side and 0.1 at front and back.
void Cabin(MeshBuilder& b, Vec3 at, Vec3 size) {
    b.Box(at + Vec3(0, size.y * 0.5f, 0), size, Solid(0xF7F7F2));
    b.Box(at + Vec3(0, size.y + 0.03f, 0), Vec3(size.x + 0.14f, 0.06f, size.z + 0.2f), Tinted());
    const Paint glass = Solid(0x2F5F8A, 0.6f);
    // The panes stand 0.025 proud of the walls, or the white would hide them.
    b.Box(at + Vec3(0, size.y * 0.62f, size.z * 0.5f + 0.01f), {size.x * 0.8f, size.y * 0.35f, 0.03f}, glass);
    for (int side : {-1, 1})
        b.Box(at + Vec3(side * (size.x * 0.5f + 0.01f), size.y * 0.62f, 0),
              {0.03f, size.y * 0.3f, size.z * 0.6f}, glass);
}

}  // namespace

// `kind` indexes the table of sizes directly, so it must be 0, 1 or 2.
MeshData BoatMesh(int kind) {
    MeshBuilder b;
    const HullSpec specs[3] = {
        {3.2f, 1.5f, 0.4f, 0.25f}, {4.2f, 1.9f, 0.5f, 0.35f}, {5.4f, 2.4f, 0.6f, 0.45f}};
    const HullSpec& h = specs[kind];
    float stern = -h.length * 0.5f;
    if (kind == 2) {
        // The catamaran: two slim hulls under one deck, a motor on each.
        const HullSpec slim{h.length, h.width * 0.4f, h.depth, h.bowRise};
        // Places the hulls so that their outer sides keep the full width: with 2.4 overall, each
        // is 0.96 wide and sits 0.72 from the middle, which leaves a gap of 0.48 for the deck to
        // span.
        const float apart = h.width * 0.5f - slim.width * 0.5f;
        for (int side : {-1, 1}) {
            b.Push(glm::translate(Mat4(1), Vec3(side * apart, 0, 0)));
            Hull(b, slim);
            b.Box({0, 0.45f, stern - 0.12f}, {0.28f, 0.45f, 0.3f}, Solid(0x37474F));
            b.Box({0, 0.05f, stern - 0.16f}, {0.1f, 0.6f, 0.12f}, Solid(0x546E7A));
            b.Pop();
        }
        // Its top under the seat's height, where the player stands.
        b.Box({0, 0.24f, -0.15f}, {h.width * 0.7f, 0.12f, h.length * 0.72f}, Solid(0xC9976A));
    } else {
        Hull(b, h);
        // The outboard motor.
        b.Box({0, 0.45f, stern - 0.12f}, {0.32f, 0.45f, 0.3f}, Solid(0x37474F));
        b.Box({0, 0.05f, stern - 0.16f}, {0.1f, 0.6f, 0.12f}, Solid(0x546E7A));
    }
    if (kind == 0) {
        b.Box({0, 0.3f, 0.1f}, {h.width * 0.85f, 0.08f, 0.4f}, Solid(0xA0703C));  // benches
        b.Box({0, 0.3f, -0.9f}, {h.width * 0.8f, 0.08f, 0.35f}, Solid(0xA0703C));
    }
    // The cabin stands ahead of the helm (the middle, where the player stands), or the player
    // would stand inside it with the hat through its roof.
    const float cabinDepth = h.length * 0.17f, cabinZ = kHelmClearance + cabinDepth * 0.5f;
    if (kind != 0)
        Cabin(b, {0, 0.15f, cabinZ}, {h.width * 0.6f, 0.8f + 0.2f * static_cast<float>(kind), cabinDepth});
    if (kind == 2) {
        b.Rod({0, 1.6f, cabinZ}, {0, 3.0f, cabinZ}, 0.05f, Solid(0xECEFF1));
        // The fourth corner lies 0.02 out of the flag's plane, so the four triangles close a thin
        // body that has faces towards both sides.
        b.Solid({{0, 2.95f, cabinZ},
                 {0, 2.6f, cabinZ},
                 {0, 2.78f, cabinZ - 0.5f},
                 {0.02f, 2.78f, cabinZ - 0.25f}},
                {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}, Tinted());
        for (int side : {-1, 1})
            b.Ellipsoid({side * h.width * 0.47f, 0.4f, -0.6f}, {0.08f, 0.22f, 0.22f}, Solid(0xFF7043),
                        Solid(0xFF7043), 6, 4);
    }
    return b.Take();
}

MeshData NetMesh(Vec2 size) {
    MeshBuilder b;
    const Paint pole = Solid(0xB0BEC5, 0.4f), rope = Solid(0x37474F), float_ = Solid(0xFF7043);
    float hx = size.x * 0.5f, hz = size.y * 0.5f, y = 0.2f;
    Vec3 c[4] = {{-hx, y, -hz}, {hx, y, -hz}, {hx, y, hz}, {-hx, y, hz}};
    for (int i = 0; i < 4; ++i) b.Rod(c[i], c[(i + 1) % 4], 0.06f, pole);
    for (int side : {-1, 1}) b.Rod({side * hx, y, hz}, {side * hx * 0.6f, 0.9f, hz + 0.3f}, 0.05f, pole);
    // Ropes start 0.3 in from one edge, so the last gap takes what is left: a net 1 wide has them
    // at -0.2, 0.1 and 0.4. A side of less than 0.3 gets none.
    for (float x = -hx + 0.3f; x < hx; x += 0.3f)
        b.Rod({x, y - 0.05f, -hz}, {x, y - 0.05f, hz}, 0.025f, rope, 4);
    for (float z = -hz + 0.3f; z < hz; z += 0.3f)
        b.Rod({-hx, y - 0.05f, z}, {hx, y - 0.05f, z}, 0.025f, rope, 4);
    for (Vec3 p : c) b.Ellipsoid(p, {0.16f, 0.13f, 0.16f}, float_, float_, 6, 4);
    return b.Take();
}

}  // namespace netful
