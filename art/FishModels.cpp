#include "art/FishModels.h"

#include <algorithm>
#include <cmath>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

struct FishSpec {
    unsigned color, belly;
    Vec3 radii;  // half width, half height, half length
    float shine;
    bool spikes;
    float finScale;
    unsigned finColor = 0;  // 0: a shade of the body
    float snout = 0;        // length of a needle beak, as a share of the half length
    bool wings = false;     // broad side fins, as a ray's, instead of small ones
    unsigned stripe = 0;    // a band round the middle, or 0
    float spineLength = 1;  // of the spikes along the back, as a share of the usual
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
            b.Cylinder({0, r.y * 0.8f, z}, 0.06f, 0, r.y * 0.75f * f.spineLength, fin, 4);
        }
    } else {
        Vec3 t(0.025f, 0, 0);
        Vec3 a(0, r.y * 0.8f, r.z * 0.3f), p(0, r.y * (1.1f + 0.6f * f.finScale), -r.z * 0.25f),
            e(0, r.y * 0.75f, -r.z * 0.5f);
        b.Solid({a - t, p - t, e - t, a + t, p + t, e + t},
                {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}, fin);
    }
    if (f.snout > 0)
        b.Rod({0, -r.y * 0.1f, r.z * 0.9f}, {0, -r.y * 0.1f, r.z * (0.9f + f.snout)}, r.y * 0.3f, fin, 4);
    if (f.stripe)
        b.Ellipsoid({0, 0, r.z * 0.05f}, {r.x * 1.04f, r.y * 1.04f, r.z * 0.18f}, Solid(f.stripe), 8, 5);
    // Side fins and the eyes.
    for (int side : {-1, 1}) {
        float s = static_cast<float>(side);
        if (f.wings) {
            // A ray's wing: wide and thin, from the snout nearly to the tail.
            b.Solid({{s * r.x * 0.6f, 0, r.z * 0.8f},
                     {s * (r.x + 0.55f * f.finScale), -r.y * 0.1f, -r.z * 0.05f},
                     {s * r.x * 0.6f, 0, -r.z * 0.75f},
                     {s * r.x * 0.6f, r.y * 0.12f, 0}},
                    {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}}, fin);
        }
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

}  // namespace

std::vector<MeshData> FishFrames(int kind) {
    const FishSpec fish[kFishKinds] = {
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
        // The lagoon's: a needle-beaked dart, a ray of coral, a tall angelfish with a band, a
        // lionfish of spines with fans for side fins; then their gold forms.
        {0x29B6F6, 0xE1F5FE, {0.1f, 0.11f, 0.72f}, 0.3f, false, 0.5f, 0x0288D1, 0.55f},
        {0xFF7043, 0xFFCCBC, {0.3f, 0.09f, 0.38f}, 0.2f, false, 1.2f, 0xE64A19, 0, true},
        {0xFFEE58, 0xFFFDE7, {0.07f, 0.42f, 0.3f}, 0.3f, false, 2.2f, 0x3949AB, 0, false, 0x3949AB},
        {0xD81B60, 0xFCE4EC, {0.17f, 0.26f, 0.46f}, 0.2f, true, 1.8f, 0xFFFFFF, 0, true, 0, 2.2f},
        {0xFFD54F, 0xFFF8E1, {0.1f, 0.11f, 0.72f}, 1, false, 0.5f, 0x29B6F6, 0.55f},
        {0xFFE082, 0xFFFDE7, {0.3f, 0.09f, 0.38f}, 1, false, 1.2f, 0xFF7043, 0, true},
        {0xFFCA28, 0xFFF3C4, {0.07f, 0.42f, 0.3f}, 1, false, 2.2f, 0x3949AB, 0, false, 0x3949AB},
        {0xFFD740, 0xFFF8E1, {0.17f, 0.26f, 0.46f}, 1, true, 1.8f, 0xD81B60, 0, true, 0, 2.2f},
    };
    std::vector<MeshData> frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back(Fish(fish[kind], 22 * std::sin(2 * kPi * static_cast<float>(f) / 4)));
    return frames;
}

}  // namespace netful
