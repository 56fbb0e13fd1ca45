#pragma once
// What is drawn, as data: mesh and sprite renderers with their materials, the outline highlight
// and particle effects. The window backend draws from these; headless runs keep them as state.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace netful {

class Scene;

// Offset and scale (tiling) of one texture of a material.
struct TextureTransform {
    Vec2 offset{0, 0};  // texture coordinates (1 = one whole texture)
    Vec2 scale{1, 1};
};

// A renderer's own copy of its material: the material's name and its texture properties
// ("_MainTex", "_MainTex2", ...), which come from the material's definition (RenderAssets).
class Material {
public:
    Material() = default;
    Material(std::string name, const std::vector<std::string>& textureProperties);

    const std::string& Name() const { return name_; }
    bool HasProperty(std::string_view property) const;
    // A property the material lacks is left alone: setting it does nothing and reading it gives
    // offset (0, 0) and scale (1, 1), so code that checks HasProperty first sees it stay absent.
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vec2 scale);
    Vec2 GetTextureScale(std::string_view property) const;
    const std::vector<std::pair<std::string, TextureTransform>>& Textures() const { return textures_; }

private:
    TextureTransform* Find(std::string_view property);
    const TextureTransform* Find(std::string_view property) const;
    std::string name_;
    std::vector<std::pair<std::string, TextureTransform>> textures_;
};

// Definitions of meshes (local bounds) and materials (texture properties), by name. Built-in
// meshes: "Cube" (unit cube), "Sphere" (diameter 1), "Capsule" (1 by 2 by 1), "Cylinder" (1 by 2
// by 1), "Plane" (10 by 10, flat), "Quad" (1 by 1, flat, facing -Z). Unknown meshes are unit
// cubes; unknown materials have "_MainTex" only.
class RenderAssets {
public:
    RenderAssets();
    void DefineMesh(std::string name, Bounds localBounds);
    void DefineMaterial(std::string name, std::vector<std::string> textureProperties);
    Bounds MeshBounds(std::string_view mesh) const;
    std::vector<std::string> MaterialTextures(std::string_view material) const;
    bool HasMesh(std::string_view mesh) const;
    bool HasMaterial(std::string_view material) const;

private:
    std::unordered_map<std::string, Bounds> meshes_;
    std::unordered_map<std::string, std::vector<std::string>> materials_;
    // Renderers ask by their own name strings, frame after frame: the latest answers, found by
    // where the name lies and checked against the name itself.
    struct Recent {
        const char* at = nullptr;
        std::string name;
        Bounds bounds;
    };
    static constexpr size_t kRecent = 256;
    mutable std::array<Recent, kRecent> recent_;
};

class Renderer : public Component {
public:
    std::string material;  // material name; changing it gives the renderer a fresh copy

    // This renderer's own material copy, made from `material` on first use.
    Material& GetMaterial();
    // Shorthands for GetMaterial().
    void SetTextureOffset(std::string_view property, Vec2 offset) {
        GetMaterial().SetTextureOffset(property, offset);
    }
    Vec2 GetTextureOffset(std::string_view property) { return GetMaterial().GetTextureOffset(property); }
    void SetTextureScale(std::string_view property, Vec2 scale) {
        GetMaterial().SetTextureScale(property, scale);
    }
    Vec2 GetTextureScale(std::string_view property) { return GetMaterial().GetTextureScale(property); }

    virtual Bounds LocalBounds() const = 0;
    Bounds WorldBounds() const;
    // Drawn by this camera: enabled, object shown, and the world bounds touching its frustum.
    bool IsVisibleFrom(const Camera& camera) const;
    // Drawn by at least one active camera this frame.
    bool IsVisible() const;

private:
    Material instance_;
    bool made_ = false;
};

class MeshRenderer : public Renderer {
public:
    std::string mesh = "Cube";  // mesh name (RenderAssets)
    Color color{1, 1, 1, 1};    // tint over the material
    // Share of the whole mesh shown, set while it stands in front of something that must be seen;
    // below 1 every face, a glass model's solid ones too, is drawn see-through at that share.
    float fade = 1;  // [0, 1]

    void Reflect(Fields& f) override;
    Bounds LocalBounds() const override;

    // What the drawing backend resolved this renderer to, so that a frame looks nothing up by name:
    // valid while `mesh` and `material` still read as the names it was made for.
    struct DrawCache {
        std::string mesh, material;
        int model = -1;    // into the backend's models; -1 = not resolved yet
        int look = 0;      // the material's look
        int variant = -1;  // a per-object number for colour and timing variety
        Vec3 lastPosition{0, 0, 0};
        float walked = 0;    // units moved, for walking poses
        float stillFor = 1;  // seconds since it last moved
    };
    DrawCache drawCache;
    // Its place in the engine's list of what is drawn (kept by the engine; none while not in it).
    uint32_t drawSlot = UINT32_MAX;
};

// A flat picture in the object's XY plane, 1 unit per side at scale 1.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // sprite name
    Color color{1, 1, 1, 1};

    void Reflect(Fields& f) override;
    Bounds LocalBounds() const override;
};

// Draws an outline around the meshes of its object while enabled.
class Outline : public Component {
public:
    Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 4;  // pixels

    void Reflect(Fields& f) override;
};

// A simple particle emitter. Burst: `count` particles at once on Play, playing for `lifetime`.
// Loop: `rate` particles per second until stopped. With playOnShow it starts when its object is
// shown (and when created shown), so effects that are shown, hidden or cloned just work.
class ParticleEffect : public Component {
public:
    enum class Mode { Burst, Loop };
    // How the particles look: soft puffs, water droplets with a foam ring, beige dust that rises
    // and spreads, coloured confetti, or four-pointed stars twinkling about the emitter (a rare
    // fish's sparkle).
    enum class Style { Puff, Splash, Dust, Confetti, Sparkle };
    Mode mode = Mode::Burst;
    Style style = Style::Puff;
    float rate = 10;     // particles per second (loop)
    int count = 20;      // particles per burst
    float lifetime = 1;  // seconds a particle lives
    bool playOnShow = true;
    Color color{1, 1, 1, 1};

    void Reflect(Fields& f) override;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Particles emitted since the last Play.
    int Emitted() const { return emitted_; }
    // Seconds since the last Play.
    float PlayTime() const { return time_; }
    // Advances the effect; called by the engine once per frame with whether its object is shown.
    void Advance(float dt, bool shown);

private:
    bool playing_ = false;
    bool wasShown_ = false;
    bool seen_ = false;
    int emitted_ = 0;
    float time_ = 0;
    float carry_ = 0;  // fractional particles owed (loop)
};

}  // namespace netful
