/*
 * Fills 128-pixel square RGBA tiles from formulas with no random state, so each call gives the
 * same pixels. The water tile samples a sum of sine waves, the grain tile hashes pixel
 * coordinates, and the lawn tile takes a finished grain tile and shifts its red channel. The broad
 * patterns fit whole waves into the tile, which keeps its edges seamless.
 */
#include "art/Textures.h"

#include <algorithm>
#include <cmath>

namespace netful {

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kSize = 128;

// Whole waves across the tile, so its edges meet.
float Waves(float u, float v) {
    float w = 0;
    w += std::sin(kTau * (2 * u + 1 * v) + 1.3f * std::sin(kTau * 3 * v));
    w += 0.7f * std::sin(kTau * (-1 * u + 3 * v) + 0.9f * std::sin(kTau * 2 * u));
    w += 0.5f * std::sin(kTau * (4 * u - 2 * v) + 0.7f);
    w += 0.35f * std::sin(kTau * (5 * u + 4 * v) + 2.1f);
    // 2.55 is the sum of the four weights (1 + 0.7 + 0.5 + 0.35), so the result stays within
    // -1..1; change it along with any weight.
    return w / 2.55f;
}

// Rounds to nearest, so 0.5 gives 127.5 and then 128, the neutral level; input outside 0..1 is
// clamped.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255));
}

}  // namespace

TextureImage WaterTexture() {
    TextureImage t{kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            float w = Waves(u, v);
            // Thin bright lines where the waves crest, like light caught on ripples.
            float crest = std::pow(std::max(0.0f, 1 - std::abs(w - 0.55f) * 6), 2.0f);
            uint8_t* p = &t.rgba[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = Byte(0.5f + 0.5f * w * 0.8f);
            p[1] = Byte(crest);
            p[2] = 0;
            p[3] = 255;
        }
    return t;
}

TextureImage GrainTexture() {
    TextureImage t{kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            float n = static_cast<float>(h & 0xFF) / 255.0f;
            float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            float patch = 0.5f + 0.25f * std::sin(kTau * (u + 2 * v)) * std::sin(kTau * (3 * u - v));
            uint8_t* p = &t.rgba[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = Byte(0.5f + 0.12f * (n - 0.5f) + 0.1f * (patch - 0.5f));
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    return t;
}

}  // namespace netful

namespace netful {

TextureImage LawnTexture() {
    TextureImage t = GrainTexture();
    for (int y = 0; y < t.size; ++y)
        for (int x = 0; x < t.size; ++x) {
            uint8_t& r = t.rgba[static_cast<size_t>((y * t.size + x) * 4)];
            // Soft-edged bands: half the tile a little lighter, half a little darker.
            float u = static_cast<float>(x) / static_cast<float>(t.size);
            float band = std::sin(kTau * u);
            // Clipping three times the sine holds each band flat, with a ramp only where the sine
            // is below 1/3 in size. The shade is 0 at u = 0, so the bands meet across the tile's
            // edge.
            float shade = std::clamp(band * 3.0f, -1.0f, 1.0f) * 0.09f;
            r = Byte(static_cast<float>(r) / 255.0f + shade);
        }
    return t;
}

}  // namespace netful
