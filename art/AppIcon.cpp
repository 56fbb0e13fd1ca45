#include "art/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "art/MeshBuilder.h"
#include "art/Sprites.h"

namespace netful {

namespace {

constexpr float kCorner = 0.22f;        // of the side: the plain icon's corner radius
constexpr float kPlainBadge = 0.92f;    // of the side: the badge picture's size
constexpr float kMaskableBadge = 0.8f;  // its disc then stays inside the mask's 80% circle

// How much of the pixel at (x, y) lies inside a square of `size` with rounded corners.
float RoundedCover(int x, int y, int size) {
    float half = static_cast<float>(size) * 0.5f, r = static_cast<float>(size) * kCorner;
    Vec2 q = glm::abs(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - half) - (half - r);
    float d = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

}  // namespace

std::vector<uint8_t> AppIcon(int size, bool maskable) {
    const Color top = Hex(0x2A8FD0), bottom = Hex(0x125C8C);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            Color sea = top + (bottom - top) * t;
            float cover = maskable ? 1.0f : RoundedCover(x, y, size);
            uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::lround(Clamp01(sea[k]) * cover * 255));
            p[3] = static_cast<uint8_t>(std::lround(cover * 255));
        }
    // The badge over the sea, premultiplied over premultiplied.
    int badge =
        static_cast<int>(std::lround(static_cast<float>(size) * (maskable ? kMaskableBadge : kPlainBadge)));
    std::vector<uint8_t> fish = PictureAt("Fish1", badge);
    int at = (size - badge) / 2;
    for (int y = 0; y < badge; ++y)
        for (int x = 0; x < badge; ++x) {
            const uint8_t* s =
                &fish[(static_cast<size_t>(y) * static_cast<size_t>(badge) + static_cast<size_t>(x)) * 4];
            uint8_t* d = &rgba[(static_cast<size_t>(y + at) * static_cast<size_t>(size) +
                                static_cast<size_t>(x + at)) *
                               4];
            for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(s[k] + d[k] * (255 - s[3]) / 255);
        }
    return rgba;
}

}  // namespace netful
