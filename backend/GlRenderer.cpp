#include "backend/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "backend/BillboardQuads.h"
#include "backend/InterfaceQuads.h"
#include "backend/PrimitiveMeshes.h"
#include "engine/present/UiSpace.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful {

namespace {

const Vec3 kSunDirection = glm::normalize(Vec3(-0.3f, 1.0f, -0.5f));  // toward the sun
constexpr float kMaxOutlineGrowth = 1.5f;  // an outline never more than half again the mesh's size

Bounds BoundsOf(const MeshData& m) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// det(m) times the inverse transpose of m's upper 3x3, made positive: it turns normals the right
// way, scales they come with are normalised away in the shader, and it needs no division.
glm::mat3 NormalMatrix(const Mat4& model, float& det) {
    glm::mat3 m(model);
    glm::mat3 cof(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    det = glm::dot(m[0], cof[0]);
    return det < 0 ? -cof : cof;
}

}  // namespace

std::vector<std::string> GlRenderer::DefaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::unique_ptr<GlRenderer> GlRenderer::Create(GlApi::Loader loader,
                                               const std::vector<std::string>& fontPaths,
                                               std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(loader, fontPaths, error)) return nullptr;
    return r;
}

bool GlRenderer::Init(GlApi::Loader loader, const std::vector<std::string>& fontPaths, std::string& error) {
    if (!gl_.Load(loader, error)) return false;
    if (!BuildMeshProgram(gl_, meshProgram_, error) || !BuildQuadProgram(gl_, quadProgram_, error))
        return false;
    for (std::string_view name : PrimitiveMeshNames()) Upload(std::string(name));

    gl_.GenVertexArrays(1, &quadVao_);
    gl_.GenBuffers(1, &quadVbo_);
    gl_.GenBuffers(1, &quadIbo_);
    gl_.BindVertexArray(quadVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    auto attrib = [&](GLuint slot, GLint size, size_t offset) {
        gl_.EnableVertexAttribArray(slot);
        gl_.VertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<const void*>(offset));
    };
    attrib(kAttribQuadPosition, 3, offsetof(QuadVertex, position));
    attrib(kAttribUv, 2, offsetof(QuadVertex, uv));
    attrib(kAttribColor, 4, offsetof(QuadVertex, color));
    attrib(kAttribLocal, 2, offsetof(QuadVertex, local));
    attrib(kAttribParams, 4, offsetof(QuadVertex, params));
    gl_.BindVertexArray(0);

    std::string tried;
    for (const std::string& path : fontPaths) {
        std::string why;
        if (font_.Load(path, why)) break;
        tried += (tried.empty() ? "" : "; ") + why;
    }
    if (!font_.Loaded())
        std::fprintf(stderr, "render: no font could be loaded (%s); text is not drawn\n",
                     tried.empty() ? "none given" : tried.c_str());
    UploadAtlas();
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    GLint stencilBits = 0;
    gl_.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                            GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    stencil_ = gl_.GetError() == GL_NO_ERROR && stencilBits > 0;
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    if (!gl_.DeleteBuffers) return;  // nothing was made
    for (auto& [name, m] : meshes_) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    if (quadVao_) gl_.DeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) gl_.DeleteBuffers(1, &quadVbo_);
    if (quadIbo_) gl_.DeleteBuffers(1, &quadIbo_);
    if (atlasTexture_) gl_.DeleteTextures(1, &atlasTexture_);
    if (meshProgram_.id) gl_.DeleteProgram(meshProgram_.id);
    if (quadProgram_.id) gl_.DeleteProgram(quadProgram_.id);
}

void GlRenderer::Upload(const std::string& name) {
    MeshData data = MakePrimitiveMesh(name);
    GpuMesh& m = meshes_[name];
    m.count = static_cast<GLsizei>(data.indices.size());
    m.bounds = BoundsOf(data);
    gl_.GenVertexArrays(1, &m.vao);
    gl_.GenBuffers(1, &m.vbo);
    gl_.GenBuffers(1, &m.ibo);
    gl_.BindVertexArray(m.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(kAttribPosition);
    gl_.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl_.EnableVertexAttribArray(kAttribNormal);
    gl_.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl_.BindVertexArray(0);
}

void GlRenderer::UploadAtlas() {
    gl_.GenTextures(1, &atlasTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t white = 255;
    bool text = font_.Loaded();
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, text ? font_.Width() : 1, text ? font_.Height() : 1, 0, GL_RED,
                   GL_UNSIGNED_BYTE, text ? font_.Pixels().data() : &white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Small labels are the baked glyphs shrunk: a few mip levels keep them smooth; more would mix
    // neighbouring glyphs.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, text ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, text ? 2 : 0);
    if (text) gl_.GenerateMipmap(GL_TEXTURE_2D);
}

void GlRenderer::Draw(Scene& scene, int width, int height, Color clear) {
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    referenceScale_ = static_cast<float>(width) / Screen::kReferenceWidth;
    gl_.Viewport(0, 0, width, height);
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    gl_.ClearColor(clear.r, clear.g, clear.b, clear.a);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil_ ? GL_STENCIL_BUFFER_BIT : 0));
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (Camera* camera = MainCamera(scene)) DrawWorld(scene, *camera, aspect, height);

    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    batch_.Clear();
    AddScreenInterface(scene, font_, batch_);
    Vec2 size = present::ScreenSize(scene);
    DrawQuads(batch_, glm::ortho(0.0f, size.x, 0.0f, size.y, -1e5f, 1e5f));
}

void GlRenderer::Collect(SceneObject& obj, const Outline* outline, const Camera& camera, float aspect) {
    if (!obj.ActiveSelf()) return;
    if (auto* o = obj.GetComponent<Outline>(); o && o->enabled) outline = o;
    const SceneObject& eye = camera.Object();
    BillboardAxes axes{cameraRight_, cameraUp_};
    bool placed = false;
    Mat4 world(1);
    for (const auto& c : obj.Components()) {
        if (!c->Alive() || !c->enabled) continue;
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            if (!placed) world = obj.LocalToWorld();
            placed = true;
            Bounds local = r->LocalBounds();
            Bounds bounds = local.Transformed(world);
            if (!camera.Sees(bounds, aspect)) {
                ++stats_.meshesCulled;
                continue;
            }
            Mat4 model = world;
            auto it = meshes_.find(r->mesh);
            if (it == meshes_.end()) {
                // A mesh we cannot build is drawn as the box it is known by.
                it = meshes_.find("Cube");
                model =
                    model * glm::translate(Mat4(1), local.center) * glm::scale(Mat4(1), local.extents * 2.0f);
            }
            float depth = glm::dot(bounds.center - eye.Position(), eye.ForwardAxis());
            MeshItem item{&it->second, model, r->color, outline, depth};
            (r->color.a < 0.999f ? transparent_ : opaque_).push_back(item);
        } else if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
            if (camera.Sees(s->WorldBounds(), aspect)) AddSprite(*s, axes, batch_);
        } else if (auto* p = dynamic_cast<ParticleEffect*>(c.get())) {
            AddParticles(*p, axes, batch_);
        }
    }
    for (int i = 0; i < obj.ChildCount(); ++i) Collect(*obj.GetChild(i), outline, camera, aspect);
}

void GlRenderer::DrawWorld(Scene& scene, const Camera& camera, float aspect, int height) {
    opaque_.clear();
    transparent_.clear();
    batch_.Clear();
    cameraRight_ = camera.Object().TransformDirection(Right());
    cameraUp_ = camera.Object().TransformDirection(Up());
    const auto& roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) Collect(*roots[i], nullptr, camera, aspect);
    // Near first, so hidden fragments fail the depth test early; see-through ones far first. Stable,
    // so things at the same depth keep one order and do not flicker.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });

    Mat4 vp = camera.ViewProjection(aspect);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_BLEND);
    gl_.UseProgram(meshProgram_.id);
    if (stencil_) {
        // Outlined meshes mark their whole silhouette, hidden parts too, so the outline drawn
        // later shows only around it.
        gl_.Enable(GL_STENCIL_TEST);
        gl_.StencilFunc(GL_ALWAYS, 1, 0xFF);
        gl_.StencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    }
    DrawMeshes(opaque_, vp, camera, height);
    gl_.Enable(GL_BLEND);
    gl_.DepthMask(GL_FALSE);
    DrawMeshes(transparent_, vp, camera, height);
    if (stencil_) {
        // Over everything, so an outlined thing stands out wherever it is.
        gl_.StencilMask(0x00);
        gl_.StencilFunc(GL_NOTEQUAL, 1, 0xFF);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Disable(GL_CULL_FACE);
        for (const auto* items : {&opaque_, &transparent_})
            for (const MeshItem& item : *items)
                if (item.outline) DrawOutline(item, vp, camera, height);
        gl_.Disable(GL_STENCIL_TEST);
        gl_.Enable(GL_DEPTH_TEST);
    }
    stats_.meshesDrawn = static_cast<int>(opaque_.size() + transparent_.size());

    AddWorldInterface(scene, font_, camera.Object().Position(), batch_);
    gl_.Disable(GL_CULL_FACE);
    DrawQuads(batch_, vp);
    gl_.DepthMask(GL_TRUE);
}

void GlRenderer::DrawMeshes(const std::vector<MeshItem>& items, const Mat4& vp, const Camera& camera,
                            int height) {
    for (const MeshItem& item : items) {
        if (stencil_) {
            gl_.StencilMask(item.outline ? 0xFF : 0x00);
        } else if (item.outline) {
            // No stencil: the grown mesh's back faces, behind the mesh, leave a rim around it
            // where nothing nearer covers it.
            gl_.CullFace(GL_FRONT);
            DrawOutline(item, vp, camera, height);
            gl_.CullFace(GL_BACK);
        }
        DrawMesh(*item.mesh, item.model, item.color, true, vp);
    }
}

void GlRenderer::DrawMesh(const GpuMesh& mesh, const Mat4& model, Color color, bool lit, const Mat4& vp) {
    float det = 0;
    glm::mat3 normals = NormalMatrix(model, det);
    // The view mirrors Z (the game looks along +Z), so outward faces wind clockwise on screen;
    // a mirrored object turns them back.
    gl_.FrontFace(det < 0 ? GL_CCW : GL_CW);
    Mat4 mvp = vp * model;
    gl_.UniformMatrix4fv(meshProgram_.mvp, 1, GL_FALSE, &mvp[0][0]);
    gl_.UniformMatrix3fv(meshProgram_.normalMatrix, 1, GL_FALSE, &normals[0][0]);
    gl_.Uniform4fv(meshProgram_.color, 1, &color[0]);
    Vec4 light(kSunDirection, lit ? 1.0f : 0.0f);
    gl_.Uniform4fv(meshProgram_.light, 1, &light[0]);
    gl_.BindVertexArray(mesh.vao);
    gl_.DrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
}

void GlRenderer::DrawOutline(const MeshItem& item, const Mat4& vp, const Camera& camera, int height) {
    // The mesh grown about its centre by the outline's width at its distance, in one flat colour.
    const Bounds& b = item.mesh->bounds;
    float distance = std::max(item.depth, camera.nearClip);
    float halfFov = 0.5f * std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad;
    float perPixel = 2 * distance * std::tan(halfFov) / static_cast<float>(height);
    float grow = item.outline->outlineWidth * referenceScale_ * perPixel;
    Vec3 scale(1);
    for (int axis = 0; axis < 3; ++axis) {
        float size = 2 * b.extents[axis] * glm::length(Vec3(item.model[axis]));
        if (size > 1e-4f) scale[axis] = std::min(1 + 2 * grow / size, kMaxOutlineGrowth);
    }
    Mat4 model = item.model * glm::translate(Mat4(1), b.center) * glm::scale(Mat4(1), scale) *
                 glm::translate(Mat4(1), -b.center);
    DrawMesh(*item.mesh, model, item.outline->outlineColor, false, vp);
}

void GlRenderer::DrawQuads(const QuadBatch& batch, const Mat4& matrix) {
    if (batch.Empty()) return;
    size_t quads = batch.QuadCount();
    gl_.BindVertexArray(quadVao_);
    if (quads > quadIndexCapacity_) {
        quadIndexCapacity_ = std::max({quads, quadIndexCapacity_ * 2, size_t(256)});
        std::vector<uint32_t> indices;
        indices.reserve(quadIndexCapacity_ * 6);
        for (uint32_t q = 0; q < quadIndexCapacity_; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(QuadVertex)),
                   batch.Vertices().data(), GL_STREAM_DRAW);
    gl_.UseProgram(quadProgram_.id);
    gl_.UniformMatrix4fv(quadProgram_.matrix, 1, GL_FALSE, &matrix[0][0]);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl_.Uniform1i(quadProgram_.atlas, 0);
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    gl_.UseProgram(meshProgram_.id);
    stats_.quads += static_cast<int>(quads);
    ++stats_.drawCalls;
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<long>(static_cast<size_t>(height - 1 - y) * row), row,
                    out.begin() + static_cast<long>(static_cast<size_t>(y) * row));
    return out;
}

}  // namespace netful
