#include "art/ShopModels.h"

#include <cmath>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

MeshData TankMesh() {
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

MeshData TankWaterMesh() {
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

MeshData TrolleyMesh() {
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

MeshData BanknoteMesh() {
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

MeshData CounterMesh() {
    MeshBuilder b;
    b.Box({0, 0.5f, 0}, {3, 1, 1}, Solid(0xB5835A));
    b.Box({0, 1.04f, 0}, {3.2f, 0.08f, 1.15f}, Solid(0xC9976A));
    b.Box({0, 0.5f, 0.505f}, {2.6f, 0.16f, 0.02f}, Solid(0xFFB300));
    b.Box({-0.9f, 1.25f, 0}, {0.6f, 0.34f, 0.5f}, Solid(0x78909C, 0.4f));
    b.Box({-0.9f, 1.45f, -0.05f}, {0.45f, 0.2f, 0.06f}, Solid(0x263238));
    b.Box({-0.9f, 1.1f, 0.22f}, {0.5f, 0.06f, 0.2f}, Solid(0xFFC107, 0.6f));
    return b.Take();
}

MeshData StashMesh() {
    MeshBuilder b;
    for (int i = 0; i < 5; ++i)
        b.Box({-0.64f + 0.32f * static_cast<float>(i), 0.17f, 0}, {0.26f, 0.06f, 1.6f},
              Solid(i % 2 ? 0xB5835A : 0xC9976A));
    for (int s : {-1, 0, 1}) b.Box({0, 0.07f, s * 0.65f}, {1.6f, 0.14f, 0.22f}, Solid(0x8D5F3A));
    return b.Take();
}

// A flat tile that takes its kind's colour, on a white rim; the boat zones' tiles carry an up
// arrow (step on), the shop's carry a picture lying on them instead.
MeshData PadMesh(bool arrow) {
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
MeshData GuideArrowMesh() {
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

}  // namespace netful
