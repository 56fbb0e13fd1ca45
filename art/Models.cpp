#include "art/Models.h"

#include <cmath>
#include <iterator>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

// --- Characters ---------------------------------------------------------------------------------

struct Pose {
    float legL = 0, legR = 0;        // degrees, forward swing at the hip
    float armL = 0, armR = 0;        // degrees, forward swing at the shoulder
    float spreadL = 0, spreadR = 0;  // degrees, out to the side
    float bob = 0;                   // lift of the whole body
    float lean = 0;                  // degrees forward
    bool seated = false;
    float sink = 0;  // down into the water
};

struct Person {
    Paint shirt, skin, trousers, hair, shoes;
    bool hat = false;
    float width = 1;  // of the body
};

void Limb(MeshBuilder& b, Vec3 joint, float swing, float spread,
          const std::vector<std::pair<Vec3, Vec3>>& parts, const std::vector<Paint>& paints) {
    b.Push(Move(joint) * TurnZ(spread) * TurnX(-swing));
    for (size_t i = 0; i < parts.size(); ++i) b.Box(parts[i].first, parts[i].second, paints[i]);
    b.Pop();
}

MeshData BuildPerson(const Person& look, const Pose& pose) {
    MeshBuilder b;
    float drop = pose.seated ? 0.5f : 0.0f;
    b.Push(Move({0, pose.bob - drop - pose.sink, 0}));
    // Legs, from the hips.
    for (int side : {-1, 1}) {
        float swing = pose.seated ? 85.0f : (side < 0 ? pose.legL : pose.legR);
        Limb(b, {0.16f * side * look.width, 0.62f, 0}, swing, 0,
             {{{0, -0.28f, 0}, {0.24f, 0.56f, 0.28f}}, {{0, -0.56f, 0.05f}, {0.27f, 0.13f, 0.38f}}},
             {look.trousers, look.shoes});
    }
    b.Push(About({0, 0.62f, 0}, TurnX(pose.lean)));
    b.Ellipsoid({0, 0.98f, 0}, {0.36f * look.width, 0.42f, 0.27f}, look.shirt, look.shirt, 8, 5);
    // Arms, from the shoulders: sleeve, forearm, hand.
    for (int side : {-1, 1}) {
        float swing = side < 0 ? pose.armL : pose.armR;
        float spread = (side < 0 ? -pose.spreadL : pose.spreadR) + 8.0f * static_cast<float>(side);
        Limb(b, {0.37f * side * look.width, 1.2f, 0}, swing, spread,
             {{{0, -0.1f, 0}, {0.2f, 0.24f, 0.21f}},
              {{0, -0.33f, 0}, {0.15f, 0.26f, 0.16f}},
              {{0, -0.5f, 0}, {0.17f, 0.14f, 0.17f}}},
             {look.shirt, look.skin, look.skin});
    }
    // A big round head.
    b.Ellipsoid({0, 1.62f, 0}, {0.34f, 0.32f, 0.31f}, look.skin, look.skin, 10, 6);
    for (int side : {-1, 1}) b.Box({0.12f * side, 1.63f, 0.3f}, {0.07f, 0.11f, 0.04f}, Solid(0x2B2B2B));
    b.Box({0, 1.54f, 0.31f}, {0.12f, 0.03f, 0.03f}, Solid(0xC7735A));  // a smile
    if (look.hat) {
        b.Cylinder({0, 1.8f, 0}, 0.44f, 0.44f, 0.05f, Solid(0xFFC62B), 10);
        b.Cylinder({0, 1.84f, 0}, 0.3f, 0.25f, 0.2f, Solid(0xFFC62B), 10);
        b.Cylinder({0, 1.83f, 0}, 0.305f, 0.305f, 0.06f, Solid(0x3F51B5), 10);  // the band
    } else {
        b.Ellipsoid({0, 1.74f, -0.04f}, {0.36f, 0.22f, 0.33f}, look.hair, look.hair, 10, 4);
    }
    b.Pop();
    b.Pop();
    return b.Take();
}

struct Cycle {
    int frames;
    float fps;
};

template <class F>
std::vector<MeshData> Frames(const Person& look, int count, F pose) {
    std::vector<MeshData> out;
    for (int i = 0; i < count; ++i) {
        float phase = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        out.push_back(BuildPerson(look, pose(phase)));
    }
    return out;
}

Pose Idle(float p) {
    Pose q;
    q.bob = 0.02f * std::sin(p);
    q.armL = q.armR = 3 * std::sin(p);
    return q;
}

Pose Walk(float p, float stride) {
    Pose q;
    q.legL = stride * std::sin(p);
    q.legR = -q.legL;
    q.armL = -0.8f * q.legL;
    q.armR = -q.armL;
    q.bob = 0.05f * std::abs(std::sin(p));
    q.lean = stride * 0.15f;
    return q;
}

Pose Swim(float p, float paddle) {
    Pose q;
    q.sink = 1.05f;
    q.spreadL = q.spreadR = 70 + paddle * std::sin(p);
    q.armL = q.armR = 20;
    q.legL = 20 * std::sin(p);
    q.legR = -q.legL;
    q.bob = 0.03f * std::sin(p);
    return q;
}

// --- Boats and nets -----------------------------------------------------------------------------

struct HullSpec {
    float length, width, depth, bowRise;
};

void Hull(MeshBuilder& b, const HullSpec& h) {
    const int stations = 8;
    std::vector<std::vector<Vec3>> sections;
    std::vector<float> floors, halfWidths;
    for (int i = 0; i <= stations; ++i) {
        float t = static_cast<float>(i) / stations;  // 0 at the stern
        float z = -h.length * 0.5f + h.length * t;
        float w =
            h.width * 0.5f * (t < 0.5f ? 0.9f + 0.2f * t : 1 - 0.9f * std::pow((t - 0.5f) / 0.5f, 1.7f));
        float top = 0.45f + h.bowRise * t * t * t;
        float keel = -h.depth * (1 - 0.75f * t * t * t);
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
        Vec3 l0(-(halfWidths[static_cast<size_t>(i)] - rim), floors[static_cast<size_t>(i)], a[0].z);
        Vec3 l1(-(halfWidths[static_cast<size_t>(i + 1)] - rim), floors[static_cast<size_t>(i + 1)], c[0].z);
        Vec3 r0(-l0.x, l0.y, l0.z), r1(-l1.x, l1.y, l1.z);
        b.Solid({l0, r0, r1, l1, Vec3(0, -5, zMid)}, {{0, 1, 2, 3}}, deck);
    }
    // The transom at the stern, and its inner face.
    const auto& s = sections[0];
    b.Solid({s[0], s[1], s[2], s[3], s[4], s[5], s[6], Vec3(0, 0, s[0].z + 0.5f)}, {{0, 1, 2, 3, 4, 5, 6}},
            paint);
    Vec3 t0(s[0].x + rim, s[0].y, s[0].z + 0.01f), t1(s[6].x - rim, s[6].y, s[6].z + 0.01f);
    b.Solid({t0, t1, Vec3(t1.x, floors[0], t1.z), Vec3(t0.x, floors[0], t0.z), Vec3(0, 0.3f, s[0].z - 5)},
            {{0, 1, 2, 3}}, white);
}

void Cabin(MeshBuilder& b, Vec3 at, Vec3 size) {
    b.Box(at + Vec3(0, size.y * 0.5f, 0), size, Solid(0xF7F7F2));
    b.Box(at + Vec3(0, size.y + 0.03f, 0), Vec3(size.x + 0.14f, 0.06f, size.z + 0.2f), Tinted());
    const Paint glass = Solid(0x2F5F8A, 0.6f);
    b.Box(at + Vec3(0, size.y * 0.62f, size.z * 0.5f + 0.01f), {size.x * 0.8f, size.y * 0.35f, 0.03f}, glass);
    for (int side : {-1, 1})
        b.Box(at + Vec3(side * (size.x * 0.5f + 0.01f), size.y * 0.62f, 0),
              {0.03f, size.y * 0.3f, size.z * 0.6f}, glass);
}

MeshData Boat(int kind) {
    MeshBuilder b;
    const HullSpec specs[3] = {
        {3.2f, 1.5f, 0.4f, 0.25f}, {4.2f, 1.9f, 0.5f, 0.35f}, {5.4f, 2.4f, 0.6f, 0.45f}};
    const HullSpec& h = specs[kind];
    Hull(b, h);
    float stern = -h.length * 0.5f;
    // The outboard motor.
    b.Box({0, 0.45f, stern - 0.12f}, {0.32f, 0.45f, 0.3f}, Solid(0x37474F));
    b.Box({0, 0.05f, stern - 0.16f}, {0.1f, 0.6f, 0.12f}, Solid(0x546E7A));
    if (kind == 0) {
        b.Box({0, 0.3f, 0.1f}, {h.width * 0.85f, 0.08f, 0.4f}, Solid(0xA0703C));  // benches
        b.Box({0, 0.3f, -0.9f}, {h.width * 0.8f, 0.08f, 0.35f}, Solid(0xA0703C));
    } else {
        Cabin(b, {0, 0.15f, h.length * 0.08f},
              {h.width * 0.6f, 0.8f + 0.2f * static_cast<float>(kind), h.length * 0.22f});
    }
    if (kind == 2) {
        b.Rod({0, 1.6f, h.length * 0.08f}, {0, 3.0f, h.length * 0.08f}, 0.05f, Solid(0xECEFF1));
        b.Solid({{0, 2.95f, h.length * 0.08f},
                 {0, 2.6f, h.length * 0.08f},
                 {0, 2.78f, h.length * 0.08f - 0.5f},
                 {0.02f, 2.78f, h.length * 0.08f - 0.25f}},
                {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}, Tinted());
        for (int side : {-1, 1})
            b.Ellipsoid({side * h.width * 0.47f, 0.4f, -0.6f}, {0.08f, 0.22f, 0.22f}, Solid(0xFF7043),
                        Solid(0xFF7043), 6, 4);
    }
    return b.Take();
}

MeshData Net(Vec2 size) {
    MeshBuilder b;
    const Paint pole = Solid(0xB0BEC5, 0.4f), rope = Solid(0x37474F), float_ = Solid(0xFF7043);
    float hx = size.x * 0.5f, hz = size.y * 0.5f, y = 0.2f;
    Vec3 c[4] = {{-hx, y, -hz}, {hx, y, -hz}, {hx, y, hz}, {-hx, y, hz}};
    for (int i = 0; i < 4; ++i) b.Rod(c[i], c[(i + 1) % 4], 0.06f, pole);
    for (int side : {-1, 1}) b.Rod({side * hx, y, hz}, {side * hx * 0.6f, 0.9f, hz + 0.3f}, 0.05f, pole);
    for (float x = -hx + 0.3f; x < hx; x += 0.3f)
        b.Rod({x, y - 0.05f, -hz}, {x, y - 0.05f, hz}, 0.025f, rope, 4);
    for (float z = -hz + 0.3f; z < hz; z += 0.3f)
        b.Rod({-hx, y - 0.05f, z}, {hx, y - 0.05f, z}, 0.025f, rope, 4);
    for (Vec3 p : c) b.Ellipsoid(p, {0.16f, 0.13f, 0.16f}, float_, float_, 6, 4);
    return b.Take();
}

// --- Fish ---------------------------------------------------------------------------------------

struct FishSpec {
    unsigned color, belly;
    Vec3 radii;  // half width, half height, half length
    float shine;
    bool spikes;
    float finScale;
    unsigned finColor = 0;  // 0: a shade of the body
};

MeshData Fish(const FishSpec& f, float tailAngle) {
    MeshBuilder b;
    const Paint body{Hex(f.color), 0, f.shine}, belly{Hex(f.belly), 0, f.shine};
    const Paint fin{f.finColor ? Hex(f.finColor) : Hex(f.color) * 0.82f + Color(0, 0, 0, 0.18f), 0, f.shine};
    Vec3 r = f.radii;
    b.Ellipsoid({0, 0, 0}, r, body, belly, 8, 6);
    // The forked tail swings about the body's end.
    b.Push(About({0, 0, -r.z * 0.85f}, TurnY(tailAngle)));
    for (int side : {-1, 1}) {
        Vec3 base(0, 0, -r.z * 0.8f), tip(0, side * r.y * 1.2f, -r.z * 1.7f),
            notch(0, side * r.y * 0.15f, -r.z * 1.3f);
        Vec3 t(0.03f, 0, 0);
        b.Solid({base - t, tip - t, notch - t, base + t, tip + t, notch + t},
                {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, fin);
    }
    b.Pop();
    // Dorsal fin, or spikes along the back.
    if (f.spikes) {
        for (int i = 0; i < 4; ++i) {
            float z = r.z * (0.35f - 0.25f * static_cast<float>(i));
            b.Cylinder({0, r.y * 0.8f, z}, 0.06f, 0, r.y * 0.75f, fin, 4);
        }
    } else {
        Vec3 t(0.025f, 0, 0);
        Vec3 a(0, r.y * 0.8f, r.z * 0.3f), p(0, r.y * (1.1f + 0.6f * f.finScale), -r.z * 0.25f),
            e(0, r.y * 0.75f, -r.z * 0.5f);
        b.Solid({a - t, p - t, e - t, a + t, p + t, e + t},
                {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, fin);
    }
    // Side fins and the eyes.
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        b.Solid({{s * r.x * 0.8f, -r.y * 0.3f, r.z * 0.25f},
                 {s * r.x * 0.8f, -r.y * 0.3f, -r.z * 0.05f},
                 {s * (r.x + 0.2f * f.finScale + 0.1f), -r.y * 0.6f, -r.z * 0.15f},
                 {s * r.x * 0.8f, -r.y * 0.25f, r.z * 0.1f}},
                {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}}, fin);
        Vec3 eye(s * r.x * 0.72f, r.y * 0.25f, r.z * 0.6f);
        float er = std::min(r.y, r.z) * 0.3f;
        // Eyes are little blocks: dozens of fish are on screen at once.
        b.Box(eye, Vec3(er * 0.9f, er * 1.8f, er * 1.8f), Solid(0xFFFFFF));
        b.Box(eye + Vec3(s * er * 0.3f, 0, er * 0.25f), Vec3(er * 0.6f, er * 1.05f, er * 1.0f),
              Solid(0x1B1B1B));
    }
    return b.Take();
}

// --- The shop -----------------------------------------------------------------------------------

MeshData Tank() {
    MeshBuilder b;
    const Paint wood = Solid(0xB5835A), plank = Solid(0xC9976A), rim{Hex(0xFFFFFF), 0, 0.5f};
    const Paint glass{Hex(0xBFEFFF, 0.5f), 0, 1};  // the renderer's alpha thins it
    b.Box({0, 0.15f, 0}, {2.1f, 0.3f, 2.1f}, wood);
    b.Box({0, 0.31f, 0}, {2.15f, 0.04f, 2.15f}, plank);
    const float lo = 0.33f, hi = 1.6f, h = 1.0f;
    // Glass walls, each a thin slab so it shows from inside and out.
    b.Box({0, (lo + hi) / 2, h}, {2 * h, hi - lo, 0.02f}, glass);
    b.Box({0, (lo + hi) / 2, -h}, {2 * h, hi - lo, 0.02f}, glass);
    b.Box({h, (lo + hi) / 2, 0}, {0.02f, hi - lo, 2 * h}, glass);
    b.Box({-h, (lo + hi) / 2, 0}, {0.02f, hi - lo, 2 * h}, glass);
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) b.Box({sx * h, (lo + hi) / 2, sz * h}, {0.08f, hi - lo, 0.08f}, rim);
    for (int s : {-1, 1}) {
        b.Box({0, hi, s * h}, {2 * h + 0.08f, 0.07f, 0.08f}, rim);
        b.Box({s * h, hi, 0}, {0.08f, 0.07f, 2 * h + 0.08f}, rim);
    }
    return b.Take();
}

MeshData TankWater() {
    MeshBuilder b;
    // The far wall and the sides are lined in the water's deep colour: looking down through a
    // light film of water the tank reads as water, and the fish in front of the lining stay bright.
    const Paint deep = Solid(0x1B9AAA), deeper = Solid(0x13808F);
    b.Box({0, 0.88f, 0.955f}, {1.94f, 1.1f, 0.03f}, deeper);
    for (int s : {-1, 1}) b.Box({s * 0.955f, 0.88f, 0.1f}, {0.03f, 1.1f, 1.74f}, deep);
    b.Box({0, 0.88f, 0}, {1.94f, 1.1f, 1.94f}, Paint{Hex(0x4FC3F7, 0.6f), 1, 0.8f});
    b.Box({0, 1.435f, 0}, {1.9f, 0.01f, 1.9f}, Paint{Hex(0xE8F7FF, 0.3f), 0, 1});
    // Gravel and plants on the floor.
    b.Box({0, 0.36f, 0}, {1.9f, 0.06f, 1.9f}, Solid(0xD8C690));
    b.Cylinder({0.55f, 0.38f, 0.5f}, 0.08f, 0.02f, 0.6f, Solid(0x3FAE4A), 5);
    b.Cylinder({0.7f, 0.38f, 0.6f}, 0.07f, 0.02f, 0.45f, Solid(0x3FAE4A), 5);
    b.Cylinder({-0.6f, 0.38f, 0.55f}, 0.07f, 0.02f, 0.5f, Solid(0x2E9140), 5);
    return b.Take();
}

MeshData Trolley() {
    MeshBuilder b;
    const Paint metal = Solid(0x90A4AE, 0.5f), dark = Solid(0x37474F), grip = Tinted(0xE53935);
    b.Box({0, 0.55f, 0}, {1.3f, 0.1f, 0.9f}, metal);
    for (int s : {-1, 1}) {
        b.Box({s * 0.64f, 0.68f, 0}, {0.04f, 0.22f, 0.9f}, metal);
        b.Box({0, 0.68f, s * 0.44f}, {1.3f, 0.22f, 0.04f}, metal);
    }
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            b.Rod({sx * 0.55f, 0.5f, sz * 0.35f}, {sx * 0.55f, 0.16f, sz * 0.35f}, 0.03f, metal, 4);
            b.Push(Move({sx * 0.55f, 0.14f, sz * 0.35f}) * TurnZ(90));
            b.Cylinder({0, -0.05f, 0}, 0.14f, 0.14f, 0.1f, dark, 8);
            b.Pop();
        }
    for (int s : {-1, 1}) b.Rod({s * 0.5f, 0.6f, -0.45f}, {s * 0.5f, 1.2f, -0.7f}, 0.035f, metal, 5);
    b.Rod({-0.55f, 1.2f, -0.7f}, {0.55f, 1.2f, -0.7f}, 0.06f, grip, 6);
    return b.Take();
}

MeshData Banknote() {
    MeshBuilder b;
    b.Box({0, 0, 0}, {1, 1, 1}, Solid(0x43A047));
    b.Quad({-0.22f, 0.502f, -0.5f}, {-0.22f, 0.502f, 0.5f}, {0.22f, 0.502f, 0.5f}, {0.22f, 0.502f, -0.5f},
           Solid(0x9CCC65));
    b.Push(Move({0, 0.504f, 0}) * Grow({1, 1, 2}));
    for (int i = 0; i < 8; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / 8, a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
        b.Triangle({0, 0, 0}, {0.12f * std::sin(a1), 0, 0.12f * std::cos(a1)},
                   {0.12f * std::sin(a0), 0, 0.12f * std::cos(a0)}, Solid(0x2E7D32));
    }
    b.Pop();
    return b.Take();
}

MeshData Counter() {
    MeshBuilder b;
    b.Box({0, 0.5f, 0}, {3, 1, 1}, Solid(0xB5835A));
    b.Box({0, 1.04f, 0}, {3.2f, 0.08f, 1.15f}, Solid(0xC9976A));
    b.Box({0, 0.5f, 0.505f}, {2.6f, 0.16f, 0.02f}, Solid(0xFFB300));
    b.Box({-0.9f, 1.25f, 0}, {0.6f, 0.34f, 0.5f}, Solid(0x78909C, 0.4f));
    b.Box({-0.9f, 1.45f, -0.05f}, {0.45f, 0.2f, 0.06f}, Solid(0x263238));
    b.Box({-0.9f, 1.1f, 0.22f}, {0.5f, 0.06f, 0.2f}, Solid(0xFFC107, 0.6f));
    return b.Take();
}

MeshData Stash() {
    MeshBuilder b;
    for (int i = 0; i < 5; ++i)
        b.Box({-0.64f + 0.32f * static_cast<float>(i), 0.17f, 0}, {0.26f, 0.06f, 1.6f},
              Solid(i % 2 ? 0xB5835A : 0xC9976A));
    for (int s : {-1, 0, 1}) b.Box({0, 0.07f, s * 0.65f}, {1.6f, 0.14f, 0.22f}, Solid(0x8D5F3A));
    return b.Take();
}

// A flat tile that takes its kind's colour, on a white rim; the boat zones' tiles carry an up
// arrow (step on), the shop's carry a picture lying on them instead.
MeshData Pad(bool arrow) {
    MeshBuilder b;
    b.Box({0, 0.35f, 0}, {2, 0.7f, 2}, Solid(0xFFFFFF));
    b.Box({0, 0.5f, 0}, {1.76f, 1.0f, 1.76f}, Tinted(0xFFB300));
    if (arrow) {
        b.Solid({{-0.35f, 1.0f, 0.05f}, {0.35f, 1.0f, 0.05f}, {0, 1.0f, 0.6f}, {0, 1.1f, 0.2f}},
                {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}}, Solid(0xFFFFFF));
        b.Box({0, 1.03f, -0.25f}, {0.3f, 0.06f, 0.6f}, Solid(0xFFFFFF));
    }
    return b.Take();
}

// The guidance arrow: a chunky amber arrow pointing down at its target, drawn as a flat arrow
// given depth (it reads best facing the camera), a white rim round its face; about a unit tall.
MeshData GuideArrow() {
    MeshBuilder b;
    const Paint face = Solid(0xFFB300, 0.3f), white = Solid(0xFFFFFF);
    const float d = 0.14f;  // half the depth
    b.Box({0, 0.95f, 0}, {0.62f, 0.7f, 2 * d}, white);
    b.Box({0, 0.97f, 0}, {0.5f, 0.72f, 2 * d + 0.08f}, face);
    b.Solid({{-0.72f, 0.64f, -d},
             {0.72f, 0.64f, -d},
             {0, -0.08f, -d},
             {-0.72f, 0.64f, d},
             {0.72f, 0.64f, d},
             {0, -0.08f, d}},
            {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, white);
    b.Solid({{-0.62f, 0.66f, -d - 0.04f},
             {0.62f, 0.66f, -d - 0.04f},
             {0, 0.02f, -d - 0.04f},
             {-0.62f, 0.66f, d + 0.04f},
             {0.62f, 0.66f, d + 0.04f},
             {0, 0.02f, d + 0.04f}},
            {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, face);
    return b.Take();
}

// --- The island ---------------------------------------------------------------------------------

MeshData Palm() {
    MeshBuilder b;
    Vec3 p(0, 0, 0);
    float lean = 0;
    for (int i = 0; i < 6; ++i) {
        b.Push(Move(p) * TurnZ(lean));
        b.Cylinder({0, 0, 0}, 0.2f - 0.015f * static_cast<float>(i), 0.18f - 0.015f * static_cast<float>(i),
                   0.72f, Solid(i % 2 ? 0xA0703C : 0x8E6232), 6);
        b.Pop();
        p += Vec3(-std::sin(lean * kDegToRad), std::cos(lean * kDegToRad), 0) * 0.7f;
        lean += 3;
    }
    const Paint leaf = Solid(0x3FAE4A), leafDark = Solid(0x2E8B3A);
    for (int i = 0; i < 7; ++i) {
        b.Push(Move(p) * TurnY(360.0f * static_cast<float>(i) / 7 + 10));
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
        b.Ellipsoid(p + Vec3(0.2f * std::sin(a), -0.15f, 0.2f * std::cos(a)), Vec3(0.14f), Solid(0x6D4C2F),
                    Solid(0x6D4C2F), 6, 4);
    }
    return b.Take();
}

MeshData Bush() {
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
    for (size_t i = 0; i < std::size(spots); ++i) b.Box(spots[i], Vec3(0.09f), Solid(petals[i % 3]));
    return b.Take();
}

MeshData Rock() {
    MeshBuilder b;
    b.Ellipsoid({0, 0.3f, 0}, {0.8f, 0.55f, 0.7f}, Solid(0x9AA4AE), Solid(0x7D8791), 7, 4);
    b.Ellipsoid({0.75f, 0.15f, 0.35f}, {0.35f, 0.28f, 0.3f}, Solid(0xA9B2BA), Solid(0x7D8791), 6, 4);
    b.Jitter(0.16f, 7);
    return b.Take();
}

MeshData Dock() {
    MeshBuilder b;
    for (int i = 0; i < 10; ++i) {
        float z = -1.8f + 0.4f * static_cast<float>(i);
        b.Box({0, 0.1f, z}, {3, 0.1f, 0.35f}, Solid(i % 2 ? 0xB5835A : 0xC9976A));
    }
    for (int s : {-1, 1}) b.Box({s * 1.1f, -0.02f, 0}, {0.2f, 0.15f, 4}, Solid(0x8D5F3A));
    for (int sx : {-1, 1})
        for (int sz : {-1, 0, 1})
            b.Cylinder({sx * 1.45f, -1.4f, sz * 1.8f}, 0.13f, 0.13f, 1.8f, Solid(0x8D5F3A), 6);
    return b.Take();
}

MeshData Fence() {
    MeshBuilder b;
    const Paint post = Solid(0xC9976A), rail = Solid(0xB5835A);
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
MeshData Land() {
    MeshBuilder b;
    const float top = 0.5f, foot = 0.56f, depth = -0.6f;
    b.Quad({-top, 0, -top}, {-top, 0, top}, {top, 0, top}, {top, 0, -top}, Tinted(0xF2D28B));
    const Paint shore = Solid(0xE3BD72), foam{Hex(0xE8F7FF, 0.9f), 0, 0};
    Vec3 in[4] = {{-top, 0, -top}, {top, 0, -top}, {top, 0, top}, {-top, 0, top}};
    Vec3 out[4] = {{-foot, depth, -foot}, {foot, depth, -foot}, {foot, depth, foot}, {-foot, depth, foot}};
    float f = top + (foot - top) * 0.1f / -depth;
    Vec3 f0[4] = {{-f, -0.1f, -f}, {f, -0.1f, -f}, {f, -0.1f, f}, {-f, -0.1f, f}};
    float g = f + 0.012f;
    Vec3 f1[4] = {{-g, -0.095f, -g}, {g, -0.095f, -g}, {g, -0.095f, g}, {-g, -0.095f, g}};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        b.Quad(in[i], out[i], out[j], in[j], shore);
        b.Quad(f0[i], f1[i], f1[j], f0[j], foam);
    }
    return b.Take();
}

MeshData Seagull(float flap) {
    MeshBuilder b;
    const Paint white = Solid(0xFFFFFF), grey = Solid(0xB0BEC5), tip = Solid(0x37474F),
                beak = Solid(0xFFB300);
    b.Ellipsoid({0, 0, 0}, {0.16f, 0.15f, 0.36f}, white, white, 6, 4);
    b.Ellipsoid({0, 0.12f, 0.3f}, {0.12f, 0.12f, 0.13f}, white, white, 6, 4);
    b.Push(Move({0, 0.11f, 0.42f}) * TurnX(90));
    b.Cylinder({0, 0, 0}, 0.045f, 0, 0.16f, beak, 4);
    b.Pop();
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        b.Box({s * 0.07f, 0.17f, 0.39f}, {0.03f, 0.04f, 0.03f}, tip);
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

// A dome around the eye: sky from the zenith down to the horizon haze, sea below it. Faces point
// inward.
MeshData Sky() {
    MeshData m;
    const int segments = 16;
    const float rings[] = {90, 40, 15, 4, 0, -8, -90};  // elevation, degrees
    const Color colours[] = {Hex(0x3E9BE0), Hex(0x74BDF0), Hex(0xA9DAF8), Hex(0xD6EEFB),
                             Hex(0xE6F4FA), Hex(0x7FC4E8), Hex(0x1E88C8)};
    const int count = 7;
    for (int r = 0; r < count; ++r)
        for (int s = 0; s <= segments; ++s) {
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
            for (uint16_t i :
                 {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)})
                m.indices.push_back(i);
        }
    return m;
}

Model Describe(std::string name, Model::Motion motion = Model::Motion::Still, float shadow = 0,
               bool seeThrough = false) {
    Model m;
    m.name = std::move(name);
    m.motion = motion;
    m.shadowRadius = shadow;
    m.seeThrough = seeThrough;
    return m;
}

Bounds BoundsOfAll(const std::vector<MeshData>& meshes) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshData& m : meshes)
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    if (lo.x > hi.x) return {};
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

void ModelCatalogue::Add(Model m, std::vector<ClipFrames> clips, bool fitUnitBox) {
    if (fitUnitBox) {
        std::vector<MeshData> frames;
        for (const ClipFrames& c : clips) frames.insert(frames.end(), c.frames.begin(), c.frames.end());
        Bounds b = BoundsOfAll(frames);
        Vec3 size = glm::max(b.extents * 2.0f, Vec3(1e-4f));
        for (ClipFrames& c : clips)
            for (MeshData& f : c.frames)
                for (MeshVertex& v : f.vertices) {
                    v.position = (v.position - b.center) / size;
                    v.normal = glm::normalize(v.normal * size);
                }
    }
    std::vector<MeshData> all;
    for (ClipFrames& c : clips) {
        ModelClip clip{c.state, static_cast<int>(meshes_.size()), static_cast<int>(c.frames.size()), c.fps};
        for (MeshData& f : c.frames) {
            all.push_back(f);
            meshes_.push_back(std::move(f));
        }
        m.clips.push_back(clip);
    }
    m.bounds = BoundsOfAll(all);
    models_.push_back(std::move(m));
}

ModelCatalogue::ModelCatalogue() {
    using Motion = Model::Motion;
    for (std::string_view name : PrimitiveMeshNames())
        Add(Describe(std::string(name)), {{"", {MakePrimitiveMesh(name)}, 1}});

    Person player{
        Tinted(0xFF7043), Solid(0xF5C09A), Solid(0x3F51B5), Solid(0x5D4037), Solid(0x4E342E), true, 1};
    auto seated = [](float) {
        Pose p;
        p.seated = true;
        p.armL = p.armR = 35;
        return p;
    };
    auto jump = [](float) {
        Pose p;
        p.armL = p.armR = 150;
        p.spreadL = p.spreadR = 20;
        p.legL = 30;
        p.legR = -10;
        return p;
    };
    Add(Describe("Player", Motion::Animator, 0.7f),
        {{"Idle", Frames(player, 4, Idle), 3},
         {"Run", Frames(player, 8, [](float p) { return Walk(p, 40); }), 16},
         {"Jump", Frames(player, 1, jump), 1},
         {"BoatIdle", Frames(player, 1, seated), 1},
         {"Swim", Frames(player, 6, [](float p) { return Swim(p, 25); }), 8},
         {"SwimIdle", Frames(player, 4, [](float p) { return Swim(p, 8); }), 3}});
    Person customer{Tinted(), Solid(0xE8B08A), Solid(0x455A64), Solid(0x3E2723), Solid(0x263238), false,
                    1.12f};
    Add(Describe("Customer", Motion::Walker, 0.7f),
        {{"Idle", Frames(customer, 4, Idle), 3},
         {"Walk", Frames(customer, 8, [](float p) { return Walk(p, 30); }), 12}});

    const char* boats[] = {"BoatSmall", "BoatMedium", "BoatLarge"};
    const char* nets[] = {"NetSmall", "NetMedium", "NetLarge"};
    const Vec2 netSizes[] = {{2.4f, 1.2f}, {3, 1.6f}, {3.6f, 2}};
    for (int k = 0; k < 3; ++k) {
        Add(Describe(boats[k], Motion::Still, 1.0f + 0.35f * static_cast<float>(k)), {{"", {Boat(k)}, 1}});
        Add(Describe(nets[k]), {{"", {Net(netSizes[k])}, 1}});
    }

    const FishSpec fish[] = {
        {0xFF9800, 0xFFE0B2, {0.22f, 0.27f, 0.42f}, 0.2f, false, 1},     // round
        {0x26A69A, 0xB2DFDB, {0.14f, 0.16f, 0.6f}, 0.2f, false, 0.6f},   // long
        {0x8E5CD9, 0xD1C4E9, {0.09f, 0.36f, 0.36f}, 0.2f, false, 1.6f},  // flat and tall
        {0xEC407A, 0xF8BBD0, {0.2f, 0.22f, 0.42f}, 0.2f, true, 1},       // spiky
        // The rare forms: each species' own shape in gold that shines, its fins in the species'
        // colour.
        {0xFFD54F, 0xFFF8E1, {0.22f, 0.27f, 0.42f}, 1, false, 1, 0xFF9800},
        {0xFFE082, 0xFFFDE7, {0.14f, 0.16f, 0.6f}, 1, false, 0.6f, 0x26A69A},
        {0xFFCA28, 0xFFF3C4, {0.09f, 0.36f, 0.36f}, 1, false, 1.6f, 0x8E5CD9},
        {0xFFD740, 0xFFF8E1, {0.2f, 0.22f, 0.42f}, 1, true, 1, 0xEC407A},
    };
    for (int i = 0; i < 8; ++i) {
        std::vector<MeshData> frames;
        for (int f = 0; f < 4; ++f)
            frames.push_back(Fish(fish[i], 22 * std::sin(2 * kPi * static_cast<float>(f) / 4)));
        Model fishModel = Describe("Fish" + std::to_string(i + 1), Motion::Ambient);
        fishModel.overWater = true;
        Add(fishModel, {{"", std::move(frames), 6}}, true);
    }
    Add(Describe("Tank", Motion::Still, 0, true), {{"", {Tank()}, 1}}, true);
    Add(Describe("TankWater", Motion::Still, 0, true), {{"", {TankWater()}, 1}}, true);
    Add(Describe("Trolley", Motion::Still, 0.8f), {{"", {Trolley()}, 1}});
    Add(Describe("Banknote"), {{"", {Banknote()}, 1}}, true);
    Add(Describe("Counter"), {{"", {Counter()}, 1}}, true);
    Add(Describe("Stash"), {{"", {Stash()}, 1}}, true);
    Add(Describe("Pad"), {{"", {Pad(false)}, 1}}, true);
    Add(Describe("PadArrow"), {{"", {Pad(true)}, 1}}, true);
    Add(Describe("GuideArrow"), {{"", {GuideArrow()}, 1}});
    Add(Describe("Palm", Motion::Still, 0.9f), {{"", {Palm()}, 1}});
    Add(Describe("Rock"), {{"", {Rock()}, 1}});
    Add(Describe("Bush", Motion::Still, 0.6f), {{"", {Bush()}, 1}});
    Add(Describe("Dock"), {{"", {Dock()}, 1}});
    Add(Describe("Fence"), {{"", {Fence()}, 1}});
    Add(Describe("Land"), {{"", {Land()}, 1}});
    std::vector<MeshData> flaps;
    for (int f = 0; f < 6; ++f) flaps.push_back(Seagull(30 * std::sin(2 * kPi * static_cast<float>(f) / 6)));
    Add(Describe("Seagull", Motion::Ambient), {{"", std::move(flaps), 8}});
    Model sky = Describe("Sky");
    sky.sky = true;
    Add(sky, {{"", {Sky()}, 1}});
}

int ModelCatalogue::Find(std::string_view name) const {
    for (size_t i = 0; i < models_.size(); ++i)
        if (models_[i].name == name) return static_cast<int>(i);
    return -1;
}

const ModelClip& ModelCatalogue::ClipFor(const Model& m, std::string_view state) const {
    for (const ModelClip& c : m.clips)
        if (c.state == state) return c;
    return m.clips.front();
}

const ModelCatalogue& Models() {
    static const ModelCatalogue catalogue;
    return catalogue;
}

}  // namespace netful
