/*
 * Backs renderers with mesh bounds and per-renderer materials, answers whether they are in a
 * camera's view, and steps particle effects. RenderAssets holds the tables of mesh bounds and
 * material texture names. A renderer asks the scene's RenderAssets service for them, or falls back
 * on defaults where the scene has none. Visibility turns local bounds into world bounds and tests
 * them against cameras. ParticleEffect stands apart from this: Advance, called once a frame,
 * drives its clock and its count of emitted particles.
 */
#include "platform/Render.h"

#include <cstdint>

#include "art/Models.h"
#include "engine/present/PresentSystem.h"
#include "platform/Scene.h"

namespace netful {

Material::Material(std::string name, const std::vector<std::string>& textureProperties)
    : name_(std::move(name)) {
    for (const auto& p : textureProperties) textures_.emplace_back(p, TextureTransform{});
}

TextureTransform* Material::Find(std::string_view property) {
    for (auto& [name, t] : textures_)
        if (name == property) return &t;
    return nullptr;
}

const TextureTransform* Material::Find(std::string_view property) const {
    for (auto& [name, t] : textures_)
        if (name == property) return &t;
    return nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    return Find(property) != nullptr;
}

// A property the material was not made with is ignored: setting never adds one, and the getters
// answer offset (0, 0) and scale (1, 1) for it.
void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (auto* t = Find(property)) t->offset = offset;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    const auto* t = Find(property);
    return t ? t->offset : Vec2(0, 0);
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
    if (auto* t = Find(property)) t->scale = scale;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
    const auto* t = Find(property);
    return t ? t->scale : Vec2(1, 1);
}

RenderAssets::RenderAssets() {
    meshes_["Cube"] = Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    meshes_["Sphere"] = Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    meshes_["Capsule"] = Bounds{{0, 0, 0}, {0.5f, 1, 0.5f}};
    meshes_["Cylinder"] = Bounds{{0, 0, 0}, {0.5f, 1, 0.5f}};
    meshes_["Plane"] = Bounds{{0, 0, 0}, {5, 0, 5}};
    meshes_["Quad"] = Bounds{{0, 0, 0}, {0.5f, 0.5f, 0}};
    // The shapes above win over a model of the same name, and the first of two models with one
    // name is kept.
    for (const Model& m : Models().Models())
        if (!meshes_.count(m.name)) meshes_[m.name] = m.bounds;
    // The sea's two ripple layers scroll on their own.
    materials_["Water"] = {"_MainTex", "_MainTex2"};
}

void RenderAssets::DefineMesh(std::string name, Bounds localBounds) {
    meshes_[std::move(name)] = localBounds;
    // The recent answers may hold old bounds for this name, or the empty bounds of a miss, so all
    // are dropped.
    recent_ = {};
}

// A renderer that already made its material under this name keeps the old texture list until its
// material name changes.
void RenderAssets::DefineMaterial(std::string name, std::vector<std::string> textureProperties) {
    materials_[std::move(name)] = std::move(textureProperties);
}

Bounds RenderAssets::MeshBounds(std::string_view mesh) const {
    // Where the name lies, spread over the table by a multiplicative hash.
    const uint64_t at = reinterpret_cast<uintptr_t>(mesh.data()) * 0x9E3779B97F4A7C15ull;
    Recent& r = recent_[(at >> 56) % kRecent];
    // The address only picks the slot. The text is compared too, since another string may later
    // lie at the same address.
    if (r.at == mesh.data() && r.name == mesh) return r.bounds;
    auto it = meshes_.find(std::string(mesh));
    r.at = mesh.data();
    r.name.assign(mesh);
    // A miss is remembered as well, as default bounds.
    r.bounds = it == meshes_.end() ? Bounds{} : it->second;
    return r.bounds;
}

std::vector<std::string> RenderAssets::MaterialTextures(std::string_view material) const {
    auto it = materials_.find(std::string(material));
    return it == materials_.end() ? std::vector<std::string>{"_MainTex"} : it->second;
}

bool RenderAssets::HasMesh(std::string_view mesh) const {
    return meshes_.count(std::string(mesh)) > 0;
}

bool RenderAssets::HasMaterial(std::string_view material) const {
    return materials_.count(std::string(material)) > 0;
}

Material& Renderer::GetMaterial() {
    // Made on first use and again when the material name changes; offsets and scales set on the
    // old instance are lost then.
    if (!made_ || instance_.Name() != material) {
        const RenderAssets* assets = GetScene().TryService<RenderAssets>();
        instance_ = Material(
            material, assets ? assets->MaterialTextures(material) : std::vector<std::string>{"_MainTex"});
        made_ = true;
    }
    return instance_;
}

Bounds Renderer::WorldBounds() const {
    return LocalBounds().Transformed(Object().LocalToWorld());
}

// Unlike IsVisible, this doesn't ask whether the camera itself is enabled or active.
bool Renderer::IsVisibleFrom(const Camera& camera) const {
    if (!enabled || !Object().ActiveInHierarchy()) return false;
    return camera.Sees(WorldBounds(), ScreenAspect(GetScene()));
}

bool Renderer::IsVisible() const {
    if (!enabled || !Object().ActiveInHierarchy()) return false;
    Bounds world = WorldBounds();
    float aspect = ScreenAspect(GetScene());
    // A camera destroyed since the list was found reads as an empty handle, hence the test of c
    // first.
    for (const Handle<Camera>& c : present::FrameCameras(GetScene()))
        if (c && c->enabled && c->Object().ActiveInHierarchy() && c->Sees(world, aspect)) return true;
    return false;
}

void MeshRenderer::Reflect(Fields& f) {
    f("mesh", mesh);
    f("material", material);
    f("color", color);
}

Bounds MeshRenderer::LocalBounds() const {
    const RenderAssets* assets = GetScene().TryService<RenderAssets>();
    // Without the service a whole table is built for this one call; the bounds come back by value,
    // so they outlive it.
    return assets ? assets->MeshBounds(mesh) : RenderAssets().MeshBounds(mesh);
}

void SpriteRenderer::Reflect(Fields& f) {
    f("sprite", sprite);
    f("material", material);
    f("color", color);
}

Bounds SpriteRenderer::LocalBounds() const {
    return Bounds{{0, 0, 0}, {0.5f, 0.5f, 0}};
}

void Outline::Reflect(Fields& f) {
    f("outlineColor", outlineColor);
    f("outlineWidth", outlineWidth);
}

void ParticleEffect::Reflect(Fields& f) {
    f("mode", mode);
    f("style", style);
    f("rate", rate);
    f("count", count);
    f("lifetime", lifetime);
    f("playOnShow", playOnShow);
    f("color", color);
}

void ParticleEffect::Play() {
    playing_ = true;
    time_ = 0;
    carry_ = 0;
    // A burst counts all its particles at once, a negative count as none; a loop starts at zero
    // and grows in Advance.
    emitted_ = mode == Mode::Burst ? std::max(count, 0) : 0;
}

void ParticleEffect::Stop() {
    playing_ = false;
}

void ParticleEffect::Advance(float dt, bool shown) {
    shown = shown && enabled;
    // Plays on the first frame shown and on each return from hidden. The time step below then
    // counts towards the new play at once.
    if (shown && (!seen_ || !wasShown_) && playOnShow) Play();
    seen_ = true;
    wasShown_ = shown;
    if (!shown) {
        // A hidden effect is cleared, as if switched off; showing it again starts it afresh.
        playing_ = false;
        return;
    }
    if (!playing_) return;
    time_ += dt;
    if (mode == Mode::Loop) {
        carry_ += std::max(rate, 0.0f) * dt;
        // Only whole particles are emitted and the fraction waits in carry_. At rate 10 and steps
        // of 0.25, the first frame has 2.5, emits 2 and keeps 0.5; the next has 3.0 and emits 3.
        int n = static_cast<int>(carry_);
        emitted_ += n;
        carry_ -= static_cast<float>(n);
    } else if (time_ >= lifetime) {
        playing_ = false;
    }
}

}  // namespace netful
