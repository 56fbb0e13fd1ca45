// The world's passes: the solid meshes, outlines, the sky, see-through things and tanks, the fish
// over the water, then the world's quads (shadows, sprites, particles, world canvases).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "backend/GlRenderer.h"
#include "backend/InterfaceQuads.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/SceneLight.h"

namespace netful {

namespace {

// Light: a warm sun from the upper left, a little in front; a sky-blue fill so shaded faces keep
// their colour; haze of the horizon's colour far away. The colours are the scene's (SceneLight).
const Vec3 kSunDirection = glm::normalize(Vec3(-0.35f, 1.0f, -0.45f));  // toward the sun
const Vec3 kHazeRange(70, 260, 0.85f);  // units from the eye where haze starts, where it is most, how much

// The scene's light: its first enabled SceneLight, or the island's.
const SceneLight& LightOf(Scene& scene) {
    static const SceneLight kIsland;
    ComponentList<SceneLight> lights = scene.ComponentsOf<SceneLight>();
    for (size_t i = 0; i < lights.size(); ++i)
        if (lights[i] && lights[i]->enabled) return *lights[i];
    return kIsland;
}
constexpr float kHorizonBand = 8;          // degrees under the horizon the dome's sea colour starts
constexpr float kMaxOutlineGrowth = 1.5f;  // an outline never more than half again the mesh's size

}  // namespace

bool GlRenderer::HorizonInView(const Camera& camera, float aspect) const {
    // The view's corner rays: the highest of them is the highest the view reaches.
    float tanV = std::tan(0.5f * std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad),
          tanH = tanV * aspect;
    const SceneObject& o = camera.Object();
    float highest = -1;
    for (float x : {-tanH, tanH})
        for (float y : {-tanV, tanV})
            highest = std::max(highest, glm::normalize(o.TransformDirection({x, y, 1})).y);
    return highest > -std::sin(kHorizonBand * kDegToRad);
}

void GlRenderer::SetLook(int look, MeshRenderer* renderer) {
    const Look& l = looks_[static_cast<size_t>(look)];
    gl_.Uniform1f(meshProgram_.layers, static_cast<float>(l.layers));
    if (l.layers == 0) return;
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, l.texture);
    gl_.Uniform1i(meshProgram_.texture, 0);
    Vec4 worldUv(1, l.unitsPerTexture, 0, 0);
    gl_.Uniform4fv(meshProgram_.worldUv, 1, &worldUv[0]);
    Vec4 layers[2] = {{0, 0, 1, 1}, {0.37f, 0.61f, 1, 1}};
    if (renderer) {
        const char* names[2] = {"_MainTex", "_MainTex2"};
        Material& mat = renderer->GetMaterial();
        for (int i = 0; i < 2; ++i)
            if (mat.HasProperty(names[i])) {
                Vec2 o = mat.GetTextureOffset(names[i]), s = mat.GetTextureScale(names[i]);
                // The second layer turned a little and finer, so the two never line up.
                layers[i] = Vec4(o + (i ? Vec2(0.37f, 0.61f) : Vec2(0)), s * (i ? 1.37f : 1.0f));
            }
    }
    gl_.Uniform4fv(meshProgram_.layer0, 1, &layers[0][0]);
    gl_.Uniform4fv(meshProgram_.layer1, 1, &layers[1][0]);
}

void GlRenderer::DrawSingles(const std::vector<Single>& items, size_t offset, bool outlinePass,
                             const Camera& camera, int height) {
    static_cast<void>(camera);
    static_cast<void>(height);
    int look = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const Single& s = items[i];
        const GpuMesh& mesh = meshes_[static_cast<size_t>(s.mesh)];
        // The view mirrors Z (the game looks along +Z), so outward faces wind clockwise on screen;
        // a mirrored object turns them back.
        gl_.FrontFace(s.mirrored ? GL_CCW : GL_CW);
        if (!outlinePass && (s.look != look || s.look != 0)) {
            SetLook(s.look, s.renderer);
            look = s.look;
        }
        BindInstances(mesh, offset + i);
        gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, 1);
        ++stats_.drawCalls;
    }
}

void GlRenderer::DrawBatches(bool overWater) {
    for (const Batch& b : batches_) {
        if (b.overWater != overWater) continue;
        const GpuMesh& mesh = meshes_[static_cast<size_t>(b.mesh)];
        gl_.FrontFace(b.mirrored ? GL_CCW : GL_CW);
        auto count = static_cast<GLsizei>(b.instances.size());
        if (instancing_) {
            BindInstances(mesh, b.offset);
            gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, count);
            ++stats_.drawCalls;
        } else {
            for (GLsizei i = 0; i < count; ++i) {
                BindInstances(mesh, b.offset + static_cast<size_t>(i));
                gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, 1);
                ++stats_.drawCalls;
            }
        }
        ++stats_.batches;
    }
}

void GlRenderer::DrawWorld(Scene& scene, const Camera& camera, float aspect, int height) {
    auto walkStart = Clock::now();
    time_ = scene.GetTime().time;
    dt_ = scene.GetTime().frameDeltaTime;
    batches_.clear();
    batchOf_.assign(meshes_.size() * 2, -1);
    singles_.clear();
    seeThrough_.clear();
    containers_.clear();
    outlined_.clear();
    batch_.Clear();
    shadows_.Clear();
    sky_ = nullptr;
    const SceneObject& eye = camera.Object();
    eye_ = eye.Position();
    viewAxis_ = eye.ForwardAxis();
    cameraRight_ = eye.TransformDirection(Right());
    cameraUp_ = eye.TransformDirection(Up());
    // The view's planes from the rows of the view-projection matrix (Gribb and Hartmann).
    Mat4 rows = glm::transpose(camera.ViewProjection(aspect));
    const Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    std::copy(std::begin(planes), std::end(planes), frustum_);
    for (const present::DrawList::Item& item : present::DrawItems(scene)) Collect(item);
    CollectBillboards(scene);
    // See-through things far first; the rest near first, so hidden fragments fail early.
    auto farFirst = [](const Single& a, const Single& b) { return a.depth > b.depth; };
    std::stable_sort(seeThrough_.begin(), seeThrough_.end(), farFirst);
    std::stable_sort(containers_.begin(), containers_.end(), farFirst);

    // Everything's copies in one buffer: the sky, the batches, then the single draws.
    upload_.clear();
    Mat4 skyModel = glm::translate(Mat4(1), eye_) * glm::scale(Mat4(1), Vec3(camera.farClip * 1.4f));
    upload_.push_back({skyModel, Color(1)});
    for (Batch& b : batches_) {
        b.offset = upload_.size();
        upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
    }
    size_t singlesAt = upload_.size();
    for (const Single& s : singles_) upload_.push_back(s.instance);
    size_t outlinedAt = upload_.size();
    for (const Single& s : outlined_) upload_.push_back(s.instance);
    size_t grownAt = upload_.size();
    float halfFov = 0.5f * std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad;
    for (const Single& s : outlined_) {
        // The mesh grown about its centre by the outline's width at its distance, in one colour.
        const Bounds& b = meshes_[static_cast<size_t>(s.mesh)].bounds;
        float distance = std::max(s.depth, camera.nearClip);
        float perPixel = 2 * distance * std::tan(halfFov) / static_cast<float>(height);
        float grow = s.outline->outlineWidth * referenceScale_ * perPixel;
        Vec3 scale(1);
        for (int axis = 0; axis < 3; ++axis) {
            float size = 2 * b.extents[axis] * glm::length(Vec3(s.instance.model[axis]));
            if (size > 1e-4f) scale[axis] = std::min(1 + 2 * grow / size, kMaxOutlineGrowth);
        }
        Mat4 m = s.instance.model * glm::translate(Mat4(1), b.center) * glm::scale(Mat4(1), scale) *
                 glm::translate(Mat4(1), -b.center);
        upload_.push_back({m, s.outline->outlineColor});
    }
    size_t seeThroughAt = upload_.size();
    for (const Single& s : seeThrough_) upload_.push_back(s.instance);
    size_t containersAt = upload_.size();
    for (const Single& s : containers_) upload_.push_back(s.instance);
    stats_.walkMs = MsSince(walkStart);

    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                   upload_.data(), GL_STREAM_DRAW);
    Mat4 vp = camera.ViewProjection(aspect);
    gl_.UseProgram(meshProgram_.id);
    gl_.UniformMatrix4fv(meshProgram_.viewProjection, 1, GL_FALSE, &vp[0][0]);
    const SceneLight& light = LightOf(scene);
    const Vec3 sunColor = Vec3(light.sun) * light.sunStrength, skyColor = Vec3(light.sky) * light.skyStrength,
               groundColor = Vec3(light.ground) * light.groundStrength, haze(light.haze);
    gl_.Uniform3fv(meshProgram_.sun, 1, &kSunDirection[0]);
    gl_.Uniform3fv(meshProgram_.sunColor, 1, &sunColor[0]);
    gl_.Uniform3fv(meshProgram_.skyColor, 1, &skyColor[0]);
    gl_.Uniform3fv(meshProgram_.groundColor, 1, &groundColor[0]);
    gl_.Uniform3fv(meshProgram_.eye, 1, &eye_[0]);
    gl_.Uniform3fv(meshProgram_.fogColor, 1, &haze[0]);
    gl_.Uniform3fv(meshProgram_.fogRange, 1, &kHazeRange[0]);
    gl_.Uniform1f(meshProgram_.layers, 0);
    gl_.Uniform1f(meshProgram_.part, kPartAll);
    Vec4 noUv(0, 1, 0, 0), identity(0, 0, 1, 1);
    gl_.Uniform4fv(meshProgram_.worldUv, 1, &noUv[0]);
    gl_.Uniform4fv(meshProgram_.layer0, 1, &identity[0]);
    gl_.Uniform4fv(meshProgram_.layer1, 1, &identity[0]);

    if (sky_ && !HorizonInView(camera, aspect)) {
        // Looking down at the sea the sky shows only its sea-coloured lower half: that colour
        // behind the water costs nothing, the dome a pass over every pixel of the sea.
        gl_.ClearColor(light.seaBelow.r, light.seaBelow.g, light.seaBelow.b, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        sky_ = nullptr;
    }
    gl_.Disable(GL_BLEND);
    gl_.Uniform1f(meshProgram_.mode, kMeshLit);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    if (stencil_) {
        // Outlined meshes mark their whole silhouette, hidden parts too, so the outline drawn
        // later shows only around it.
        gl_.Enable(GL_STENCIL_TEST);
        gl_.StencilFunc(GL_ALWAYS, 1, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
        gl_.StencilMask(0x00);
    }
    DrawBatches(false);
    DrawSingles(singles_, singlesAt, false, camera, height);
    if (!containers_.empty()) {
        // A tank's frame and floor are solid: drawn here they hide what is behind them and lie
        // under its water instead of over it.
        gl_.Uniform1f(meshProgram_.part, kPartSolid);
        DrawSingles(containers_, containersAt, false, camera, height);
        gl_.Uniform1f(meshProgram_.part, kPartAll);
    }
    SetLook(0, nullptr);
    if (stencil_) {
        gl_.StencilMask(0xFF);
        DrawSingles(outlined_, outlinedAt, false, camera, height);
        gl_.StencilMask(0x00);
    } else if (!outlined_.empty()) {
        // No stencil: the grown mesh's back faces, behind the mesh, leave a rim around it where
        // nothing nearer covers it.
        gl_.Uniform1f(meshProgram_.mode, kMeshFlat);
        gl_.CullFace(GL_FRONT);
        DrawSingles(outlined_, grownAt, true, camera, height);
        gl_.CullFace(GL_BACK);
        gl_.Uniform1f(meshProgram_.mode, kMeshLit);
        DrawSingles(outlined_, outlinedAt, false, camera, height);
    }
    SetLook(0, nullptr);

    gl_.DepthMask(GL_FALSE);
    if (sky_) {
        // Around the eye wherever it looks, drawn only where nothing solid stands (the depth test
        // saves shading those pixels); see-through water lies over its lower, sea-coloured half.
        gl_.Disable(GL_CULL_FACE);
        gl_.Uniform1f(meshProgram_.mode, kMeshUnlit);
        BindInstances(*sky_, 0);
        gl_.DrawElementsInstanced(GL_TRIANGLES, sky_->count, GL_UNSIGNED_SHORT, nullptr, 1);
        ++stats_.drawCalls;
        gl_.Uniform1f(meshProgram_.mode, kMeshLit);
        gl_.Enable(GL_CULL_FACE);
    }
    gl_.Enable(GL_BLEND);
    DrawSingles(seeThrough_, seeThroughAt, false, camera, height);
    SetLook(0, nullptr);
    if (!containers_.empty()) {
        // Glass and tank water over their solid lining, before the fish, which stay bright in them.
        gl_.Uniform1f(meshProgram_.part, kPartSeeThrough);
        DrawSingles(containers_, containersAt, false, camera, height);
        gl_.Uniform1f(meshProgram_.part, kPartAll);
        SetLook(0, nullptr);
    }
    // Fish over the water they swim in, so the sea or a tank's water does not wash them out.
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    gl_.Enable(GL_CULL_FACE);
    DrawBatches(true);
    gl_.Enable(GL_BLEND);
    gl_.DepthMask(GL_FALSE);
    if (stencil_) {
        if (!outlined_.empty()) {
            // Over everything, so an outlined thing stands out wherever it is.
            gl_.StencilFunc(GL_NOTEQUAL, 1, 0xFF);
            gl_.Disable(GL_DEPTH_TEST);
            gl_.Disable(GL_CULL_FACE);
            gl_.Uniform1f(meshProgram_.mode, kMeshFlat);
            DrawSingles(outlined_, grownAt, true, camera, height);
            gl_.Enable(GL_DEPTH_TEST);
        }
        gl_.Disable(GL_STENCIL_TEST);
    }
    gl_.Uniform1f(meshProgram_.mode, kMeshLit);

    auto worldUi = Clock::now();
    AddWorldInterface(scene, font_, eye_, batch_);
    stats_.walkMs += MsSince(worldUi);
    gl_.Disable(GL_CULL_FACE);
    DrawQuads(shadows_, vp);
    DrawQuads(batch_, vp);
    gl_.DepthMask(GL_TRUE);
}

}  // namespace netful
