#include "backend/BillboardQuads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/SceneObject.h"

namespace netful {

namespace {

constexpr int kMaxParticles = 400;     // per effect; more would only cost fill on llvmpipe
constexpr float kParticleSize = 0.2f;  // units across at scale 1, when born
constexpr float kGravity = 4;          // units per second squared
constexpr float kPi = 3.14159265358979f;

float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void AddFacing(Vec3 center, Vec2 half, BillboardAxes axes, Color color, QuadBatch::Shape shape,
               QuadBatch& out) {
    Vec3 r = axes.right * half.x, u = axes.up * half.y;
    const Vec3 corners[4] = {center - r - u, center - r + u, center + r + u, center + r - u};
    out.Add(corners, color, shape);
}

// Particle `i` of an effect, `age` seconds after its birth, as an offset from the emitter.
Vec3 ParticleOffset(int i, float age, float scale) {
    auto n = static_cast<uint32_t>(i) * 3u;
    float heading = 2 * kPi * Hash01(n);
    float elevation = (0.35f + 0.5f * Hash01(n + 1)) * 0.5f * kPi;
    float speed = (1.5f + 1.5f * Hash01(n + 2)) * scale;
    Vec3 dir(std::cos(elevation) * std::sin(heading), std::sin(elevation),
             std::cos(elevation) * std::cos(heading));
    return dir * speed * age - Vec3(0, 0.5f * kGravity * scale * age * age, 0);
}

}  // namespace

void AddSprite(const SpriteRenderer& sprite, BillboardAxes axes, QuadBatch& out) {
    const SceneObject& o = sprite.Object();
    Vec3 s = glm::abs(o.LossyScale());
    SpriteLook look = LookOfSprite(sprite.sprite);
    AddFacing(o.Position(), Vec2(s.x, s.y) * 0.5f, axes, SpriteColor(look, sprite.color), look.shape, out);
}

void AddParticles(const ParticleEffect& effect, BillboardAxes axes, QuadBatch& out) {
    if (!effect.IsPlaying() || effect.lifetime <= 0) return;
    const SceneObject& o = effect.Object();
    Vec3 origin = o.Position();
    float scale = std::abs(o.LossyScale().x);
    float now = effect.PlayTime();
    int first = 0, last = effect.Emitted();
    if (effect.mode == ParticleEffect::Mode::Loop) {
        if (effect.rate <= 0) return;
        // Particle i was born at (i + 0.5) / rate; only the ones younger than their lifetime show.
        first = std::max(0, last - static_cast<int>(std::ceil(effect.rate * effect.lifetime)) - 1);
    }
    first = std::max(first, last - kMaxParticles);
    for (int i = first; i < last; ++i) {
        float born =
            effect.mode == ParticleEffect::Mode::Loop ? (static_cast<float>(i) + 0.5f) / effect.rate : 0;
        float age = now - born;
        if (age < 0 || age >= effect.lifetime) continue;
        float t = age / effect.lifetime;
        Color c = effect.color;
        c.a *= 1 - t;
        float half = 0.5f * kParticleSize * scale * (1 - 0.5f * t);
        AddFacing(origin + ParticleOffset(i, age, scale), Vec2(half), axes, c, QuadBatch::Shape::Disc, out);
    }
}

}  // namespace netful
