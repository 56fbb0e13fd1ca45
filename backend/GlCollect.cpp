// What a frame draws, from the engine's draw list: each mesh culled against the view, posed, and
// sorted into instanced batches or single draws; blob shadows, sprites and particles as quads.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "art/Models.h"
#include "backend/BillboardQuads.h"
#include "backend/GlRenderer.h"
#include "platform/Animator.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace netful {

namespace {

constexpr float kShadowAlpha = 0.32f;
constexpr float kStride = 1.1f;  // units a walker covers in one cycle of its legs

// The box around a transformed box, from its centre and the absolute matrix (no corners needed).
Bounds Transform(const Bounds& b, const Mat4& m) {
    Vec3 c = Vec3(m * Vec4(b.center, 1));
    glm::mat3 a(m);
    // With absolute entries each world extent sums what every local axis can add: a cube of
    // extents 1 turned 45 degrees about Y gets 1.41 in X and Z.
    for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
    return Bounds{c, a * b.extents};
}

// Customers' shirts, so a queue is not one colour.
const Color kShirts[] = {{0.93f, 0.26f, 0.48f, 1}, {0.15f, 0.65f, 0.6f, 1}, {0.56f, 0.36f, 0.85f, 1},
                         {1.0f, 0.6f, 0.0f, 1},    {0.12f, 0.53f, 0.9f, 1}, {0.49f, 0.79f, 0.35f, 1}};

}  // namespace

void GlRenderer::Resolve(MeshRenderer& r) {
    MeshRenderer::DrawCache& c = r.drawCache;
    if (c.model < 0 || c.mesh != r.mesh) {
        int found = Models().Find(r.mesh);
        // A mesh we cannot build is drawn as the box it is known by.
        c.model = found >= 0 ? found : static_cast<int>(Models().Models().size()) + cubeModel_;
        c.mesh = r.mesh;
    }
    if (c.material != r.material || c.look < 0) {
        c.look = LookOf(r.material);
        c.material = r.material;
    }
    if (c.variant < 0) c.variant = nextVariant_++;
}

// Returns the mesh number of the frame to show; a clip's frames are consecutive meshes from
// firstMesh. Collect calls it only for meshes in view, so a walker's movement is measured from
// where it was last drawn.
int GlRenderer::PoseMesh(MeshRenderer& r, const Model& m, const Mat4& world, float time, float dt) {
    const ModelClip* clip = &m.clips.front();
    float clock = time;
    MeshRenderer::DrawCache& c = r.drawCache;
    switch (m.motion) {
        case Model::Motion::Still:
            return clip->firstMesh;
        case Model::Motion::Animator:
            if (const auto* a = r.Object().GetComponent<Animator>()) {
                clip = &Models().ClipFor(m, a->CurrentState());
                clock = a->StateTime();
            }
            break;
        case Model::Motion::Walker: {
            Vec3 at(world[3]);
            float moved = glm::length(at - c.lastPosition);
            c.lastPosition = at;
            // A jump (a clone placed, a teleport) is not a step.
            if (moved > 1e-4f && moved < 1.0f) {
                c.walked += moved;
                c.stillFor = 0;
            } else {
                c.stillFor += dt;
            }
            // The 0.15 s of grace keeps the legs walking through a few frames without movement,
            // instead of flickering to Idle.
            if (c.stillFor < 0.15f) {
                clip = &Models().ClipFor(m, "Walk");
                // The frame follows distance, not time, so feet keep pace with the ground: 3 units
                // walked is 2.73 cycles, which in an 8-frame clip shows frame 5.
                return clip->firstMesh + static_cast<int>(std::fmod(c.walked / kStride, 1.0f) *
                                                          static_cast<float>(clip->frames)) %
                                             clip->frames;
            }
            clip = &Models().ClipFor(m, "Idle");
            clock = time + 0.37f * static_cast<float>(c.variant);
            break;
        }
        case Model::Motion::Ambient:
            clock = time + 0.37f * static_cast<float>(c.variant);
            break;
    }
    // A negative clock or a clip of no frames falls back to frame 0. At 12 frames a second, 1.3 s
    // into an 8-frame clip gives 15 % 8 = 7.
    int frame = static_cast<int>(std::max(clock, 0.0f) * clip->fps) % std::max(clip->frames, 1);
    return clip->firstMesh + frame;
}

void GlRenderer::AddShadow(const Mat4& world, float radius) {
    Vec3 at = Vec3(world[3]) + Vec3(0, 0.04f, 0);
    float r = radius * std::max(glm::length(Vec3(world[0])), glm::length(Vec3(world[2])));
    const Vec3 corners[4] = {at + Vec3(-r, 0, -r), at + Vec3(-r, 0, r), at + Vec3(r, 0, r),
                             at + Vec3(r, 0, -r)};
    // Shadows have their own batch, which DrawWorld draws before the sprites, particles and world
    // canvases.
    shadows_.Add(corners, Color(0.05f, 0.1f, 0.2f, kShadowAlpha), QuadBatch::Shape::Rounded,
                 QuadBatch::Fill::None, 1, {0, 0}, {0, 0}, {0.35f, 0.15f, 0, 0});
}

bool GlRenderer::Sees(const Bounds& b) const {
    for (const Vec4& p : frustum_) {
        Vec3 n(p);
        // Outside only if even the corner furthest along the plane's normal is behind it. The
        // planes need no normalising, as only the sign counts. A box near a corner of the view may
        // pass though unseen, which costs a draw but loses nothing.
        if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
    }
    return true;
}

// Needs the frustum, eye, view axis and emptied lists that DrawWorld sets up first.
void GlRenderer::Collect(const present::DrawList::Item& item) {
    MeshRenderer& r = *item.renderer;
    const Outline* outline = item.outline;
    const auto& models = Models().Models();
    Resolve(r);
    Mat4 model = item.world;
    int index = r.drawCache.model;
    Bounds local;
    if (index >= static_cast<int>(models.size())) {
        index -= static_cast<int>(models.size());
        local = r.LocalBounds();
        model = model * glm::translate(Mat4(1), local.center) * glm::scale(Mat4(1), local.extents * 2.0f);
        // The matrix now carries the mesh's size, so the bounds must be the box's own or the size
        // would count twice.
        local = models[static_cast<size_t>(index)].bounds;
    } else {
        local = models[static_cast<size_t>(index)].bounds;
    }
    const Model& m = models[static_cast<size_t>(index)];
    // Taken before culling, because DrawWorld centres the sky on the eye wherever its object
    // stands.
    if (m.sky) {
        sky_ = &meshes_[static_cast<size_t>(m.clips.front().firstMesh)];
        return;
    }
    Bounds bounds = Transform(local, model);
    if (!Sees(bounds)) {
        ++stats_.meshesCulled;
        return;
    }
    int mesh = PoseMesh(r, m, model, time_, dt_);
    Color tint = r.color;
    bool white = tint.r > 0.999f && tint.g > 0.999f && tint.b > 0.999f;
    if (white && m.motion == Model::Motion::Walker) {
        // Hashed: a customer's parts take numbers in turn, which would repeat a few colours.
        uint32_t pick = static_cast<uint32_t>(r.drawCache.variant) * 2654435761u >> 16;
        // The product wraps at 32 bits and its upper half picks the shirt: variant 1 gives 40503 %
        // 6 = 3, variant 2 gives 15470 % 6 = 2.
        tint = Color(Vec3(kShirts[pick % std::size(kShirts)]), tint.a);
    }
    const bool faded = r.fade < 0.999f;
    if (faded) tint.a *= std::max(r.fade, 0.0f);
    float det = glm::determinant(glm::mat3(model));
    float depth = glm::dot(bounds.center - eye_, viewAxis_);
    // A negative determinant, as from scale (-1, 1, 1), means the triangles' winding is reversed,
    // so the draw must flip its front face.
    Single s{mesh, r.drawCache.look, {model, tint}, outline, &r, depth, det < 0};
    if (m.shadowRadius > 0) AddShadow(item.world, m.shadowRadius);
    ++stats_.meshesDrawn;
    // The order of these tests matters. An outline wins over everything else, and a fading tank
    // goes to seeThrough_ because containers_ has a solid pass without blending.
    if (outline) {
        outlined_.push_back(s);
    } else if (m.seeThrough && !faded) {
        containers_.push_back(s);
    } else if (tint.a < 0.999f) {
        seeThrough_.push_back(s);
    } else if (s.look != 0) {
        // A textured look is set through uniforms from its own renderer's material, so it cannot
        // share an instanced call.
        singles_.push_back(s);
    } else {
        // Mirrored copies batch apart, since front-face winding is set once per batch: mesh 7 uses
        // key 14, mirrored 15.
        size_t key = static_cast<size_t>(mesh) * 2 + (s.mirrored ? 1 : 0);
        if (batchOf_[key] < 0) {
            batchOf_[key] = static_cast<int>(batches_.size());
            batches_.push_back({mesh, s.mirrored, m.overWater, {}, 0});
        }
        batches_[static_cast<size_t>(batchOf_[key])].instances.push_back(s.instance);
    }
}

void GlRenderer::CollectBillboards(Scene& scene) {
    BillboardAxes axes{cameraRight_, cameraUp_};
    for (Component* c : present::DrawBillboards(scene)) {
        Component& comp = *c;
        // The exact type is compared and anything else is cast to ParticleEffect, so the list must
        // hold only these two types.
        if (typeid(comp) == typeid(SpriteRenderer)) {
            auto& s = static_cast<SpriteRenderer&>(comp);
            if (Sees(Transform(s.LocalBounds(), s.Object().World()))) AddSprite(s, axes, batch_);
        } else {
            AddParticles(static_cast<ParticleEffect&>(comp), axes, batch_);
        }
    }
}

}  // namespace netful
