#include "backend/BillboardQuads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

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
               QuadBatch& out, Vec4 style = {0.25f, 0, 0, 0}) {
    Vec3 r = axes.right * half.x, u = axes.up * half.y;
    const Vec3 corners[4] = {center - r - u, center - r + u, center + r + u, center + r - u};
    out.Add(corners, color, shape, QuadBatch::Fill::None, 1, {0, 0}, {0, 0}, style);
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
    using Style = ParticleEffect::Style;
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
    // Confetti in the game's bright colours.
    const Color confetti[] = {{1, 0.76f, 0.03f, 1},     {0.93f, 0.25f, 0.48f, 1}, {0.15f, 0.65f, 0.6f, 1},
                              {0.56f, 0.36f, 0.85f, 1}, {0.3f, 0.76f, 0.97f, 1},  {1, 1, 1, 1}};
    if (effect.style == Style::Splash && effect.mode == ParticleEffect::Mode::Burst) {
        // A foam ring spreading on the water.
        float t = Clamp01(now / effect.lifetime);
        float r = (0.3f + 1.4f * std::sqrt(t)) * scale;
        Vec3 at = origin * Vec3(1, 0, 1) + Vec3(0, origin.y - 0.5f * scale, 0);
        const Vec3 corners[4] = {at + Vec3(-r, 0, -r), at + Vec3(-r, 0, r), at + Vec3(r, 0, r),
                                 at + Vec3(r, 0, -r)};
        out.Add(corners, Color(0.91f, 0.97f, 1, 0.8f * (1 - t)), QuadBatch::Shape::Ring,
                QuadBatch::Fill::None, 1, {0, 0}, {0, 0}, {0.25f, 0, 0, 0});
    }
    if (effect.style == Style::Sparkle) {
        // A soft golden glow that breathes under the stars, so the sparkle reads as one bright
        // spot from far off.
        float breath = 0.75f + 0.25f * std::sin(2 * kPi * now / 1.3f);
        Color glow(1, 0.78f, 0.15f, 0.5f * effect.color.a * breath);
        AddFacing(origin + Vec3(0, 0.3f * scale, 0), Vec2(0.8f * scale * breath), axes, glow,
                  QuadBatch::Shape::Rounded, out, {0.25f, 0.25f, 0, 0});
    }
    for (int i = first; i < last; ++i) {
        float born =
            effect.mode == ParticleEffect::Mode::Loop ? (static_cast<float>(i) + 0.5f) / effect.rate : 0;
        float age = now - born;
        if (age < 0 || age >= effect.lifetime) continue;
        float t = age / effect.lifetime;
        Color c = effect.color;
        float size = kParticleSize * scale;
        Vec3 offset = ParticleOffset(i, age, scale);
        QuadBatch::Shape shape = QuadBatch::Shape::Disc;
        switch (effect.style) {
            case Style::Puff:
                c.a *= 1 - t;
                size *= 1 - 0.5f * t;
                break;
            case Style::Splash:
                // Droplets thrown higher and falling faster.
                offset = ParticleOffset(i, age * 1.3f, scale) + Vec3(0, 0.6f * age * scale, 0);
                c.a *= 1 - t * t;
                size *= 0.8f;
                break;
            case Style::Dust: {
                // Slow puffs that rise a little and swell as they fade.
                Vec3 o2 = ParticleOffset(i, age, scale);
                offset = Vec3(o2.x * 0.25f, 0.3f * age * scale, o2.z * 0.25f);
                c.a *= 0.7f * (1 - t);
                size *= 1.2f + 2.2f * t;
                break;
            }
            case Style::Sparkle: {
                // Born about the emitter, a star grows and shrinks where it was born, rising a
                // little, big enough to catch the eye from the follow camera's height.
                auto n = static_cast<uint32_t>(i) * 3u;
                float heading = 2 * kPi * Hash01(n);
                float reach = (0.25f + 0.5f * Hash01(n + 1)) * scale;
                offset = Vec3(std::cos(heading) * reach, (0.2f + 0.5f * Hash01(n + 2) + 0.3f * t) * scale,
                              std::sin(heading) * reach);
                float twinkle = std::sin(kPi * t);
                size *= 2.2f * twinkle;
                Vec3 at = origin + offset;
                Color core = Color(1, 1, 1, c.a * twinkle);
                AddFacing(at, Vec2(0.5f * size, 0.1f * size), axes, c, QuadBatch::Shape::Solid, out);
                AddFacing(at, Vec2(0.1f * size, 0.5f * size), axes, c, QuadBatch::Shape::Solid, out);
                AddFacing(at, Vec2(0.18f * size), axes, core, QuadBatch::Shape::Disc, out);
                continue;
            }
            case Style::Confetti: {
                offset = ParticleOffset(i, age * 1.4f, scale * 1.2f) + Vec3(0, 1.2f * age * scale, 0);
                Color pick = confetti[static_cast<size_t>(i) % std::size(confetti)];
                c = Color(Vec3(pick), c.a * (t < 0.7f ? 1 : (1 - t) / 0.3f));
                shape = QuadBatch::Shape::Solid;
                size *= 0.7f;
                break;
            }
        }
        AddFacing(origin + offset, Vec2(0.5f * size), axes, c, shape, out);
    }
}

}  // namespace netful
