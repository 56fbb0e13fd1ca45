#include "backend/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <typeinfo>

#include "art/Models.h"
#include "art/Sprites.h"
#include "art/Textures.h"
#include "backend/BillboardQuads.h"
#include "backend/InterfaceQuads.h"
#include "engine/present/DrawList.h"
#include "engine/present/UiSpace.h"
#include "platform/Animator.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful {

namespace {

// Light: a warm sun from the upper left, a little in front; a sky-blue fill so shaded faces keep
// their colour; haze of the horizon's colour far away.
const Vec3 kSunDirection = glm::normalize(Vec3(-0.35f, 1.0f, -0.45f));  // toward the sun
const Vec3 kSunColor = Vec3(1.0f, 0.957f, 0.878f) * 0.62f;
const Vec3 kSkyColor = Vec3(0.62f, 0.79f, 1.0f) * 0.58f;
const Vec3 kGroundColor = Vec3(0.85f, 0.78f, 0.66f) * 0.42f;
const Vec3 kHaze(0.84f, 0.93f, 0.98f);
const Vec3 kHazeRange(70, 260, 0.85f);  // units from the eye where haze starts, where it is most, how much
const Color kLetterbox(0.05f, 0.13f, 0.22f, 1);
const Color kSkyBelow(0.118f, 0.533f, 0.784f, 1);  // the sky dome's lowest colour, the deep sea
constexpr float kHorizonBand = 8;                  // degrees under the horizon the dome's sea colour starts
constexpr float kMaxOutlineGrowth = 1.5f;          // an outline never more than half again the mesh's size
constexpr float kShadowAlpha = 0.32f;
constexpr float kStride = 1.1f;  // units a walker covers in one cycle of its legs

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

Bounds BoundsOf(const MeshData& m) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The box around a transformed box, from its centre and the absolute matrix (no corners needed).
Bounds Transform(const Bounds& b, const Mat4& m) {
    Vec3 c = Vec3(m * Vec4(b.center, 1));
    glm::mat3 a(m);
    for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
    return Bounds{c, a * b.extents};
}

// Customers' shirts, so a queue is not one colour.
const Color kShirts[] = {{0.93f, 0.26f, 0.48f, 1}, {0.15f, 0.65f, 0.6f, 1}, {0.56f, 0.36f, 0.85f, 1},
                         {1.0f, 0.6f, 0.0f, 1},    {0.12f, 0.53f, 0.9f, 1}, {0.49f, 0.79f, 0.35f, 1}};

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
    gl_.GenBuffers(1, &instanceVbo_);
    for (const MeshData& m : Models().Meshes()) Upload(m);
    cubeModel_ = std::max(Models().Find("Cube"), 0);

    gl_.GenVertexArrays(1, &quadVao_);
    gl_.GenBuffers(1, &quadVbo_);
    gl_.GenBuffers(1, &quadIbo_);
    gl_.BindVertexArray(quadVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    auto attrib = [&](GLuint slot, GLint size, size_t offset) {
        Attribute(slot, size, sizeof(QuadVertex), offset);
    };
    attrib(kAttribQuadPosition, 3, offsetof(QuadVertex, position));
    attrib(kAttribUv, 2, offsetof(QuadVertex, uv));
    attrib(kAttribColor, 4, offsetof(QuadVertex, color));
    attrib(kAttribLocal, 2, offsetof(QuadVertex, local));
    attrib(kAttribParams, 4, offsetof(QuadVertex, params));
    attrib(kAttribStyle, 4, offsetof(QuadVertex, style));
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
    const SpriteSheet& sheet = Sprites();
    spriteTexture_ = UploadTexture(sheet.Width(), sheet.Height(), sheet.Pixels().data(), false, false);
    TextureImage water = WaterTexture(), grain = GrainTexture(), lawn = LawnTexture();
    waterTexture_ = UploadTexture(water.size, water.size, water.rgba.data(), true, true);
    grainTexture_ = UploadTexture(grain.size, grain.size, grain.rgba.data(), true, true);
    lawnTexture_ = UploadTexture(lawn.size, lawn.size, lawn.rgba.data(), true, true);
    looks_.push_back({});
    Look ripples{2, waterTexture_, 9};
    Look sand{1, grainTexture_, 4};
    for (const char* name : {"Water", "Ocean", "Sea"}) {
        lookByName_[name] = static_cast<int>(looks_.size());
        looks_.push_back(ripples);
    }
    for (const char* name : {"Sand", "Land"}) {
        lookByName_[name] = static_cast<int>(looks_.size());
        looks_.push_back(sand);
    }
    lookByName_["Grass"] = static_cast<int>(looks_.size());
    looks_.push_back({1, lawnTexture_, 9});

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
    for (auto& m : meshes_) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    for (GLuint* b : {&instanceVbo_, &quadVbo_, &quadIbo_})
        if (*b) gl_.DeleteBuffers(1, b);
    if (quadVao_) gl_.DeleteVertexArrays(1, &quadVao_);
    for (GLuint* t : {&atlasTexture_, &spriteTexture_, &waterTexture_, &grainTexture_, &lawnTexture_})
        if (*t) gl_.DeleteTextures(1, t);
    if (meshProgram_.id) gl_.DeleteProgram(meshProgram_.id);
    if (quadProgram_.id) gl_.DeleteProgram(quadProgram_.id);
}

void GlRenderer::Attribute(GLuint slot, GLint size, size_t stride, size_t offset) {
    gl_.EnableVertexAttribArray(slot);
    gl_.VertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            reinterpret_cast<const void*>(offset));
}

void GlRenderer::Upload(const MeshData& data) {
    GpuMesh& m = meshes_.emplace_back();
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
    auto attrib = [&](GLuint slot, GLint size, size_t offset) {
        Attribute(slot, size, sizeof(MeshVertex), offset);
    };
    attrib(kAttribPosition, 3, offsetof(MeshVertex, position));
    attrib(kAttribNormal, 3, offsetof(MeshVertex, normal));
    attrib(kAttribVertexColor, 4, offsetof(MeshVertex, color));
    attrib(kAttribExtra, 2, offsetof(MeshVertex, extra));
    attrib(kAttribMeshUv, 2, offsetof(MeshVertex, uv));
    // The copies' own data comes from the instance buffer, pointed at per draw.
    for (GLuint slot = kAttribModel; slot <= kAttribTint; ++slot) {
        gl_.EnableVertexAttribArray(slot);
        gl_.VertexAttribDivisor(slot, 1);
    }
    gl_.BindVertexArray(0);
}

GLuint GlRenderer::UploadTexture(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps) {
    GLuint t = 0;
    gl_.GenTextures(1, &t);
    gl_.BindTexture(GL_TEXTURE_2D, t);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) gl_.GenerateMipmap(GL_TEXTURE_2D);
    return t;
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

int GlRenderer::LookOf(const std::string& material) {
    auto it = lookByName_.find(material);
    return it == lookByName_.end() ? 0 : it->second;
}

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
            if (c.stillFor < 0.15f) {
                clip = &Models().ClipFor(m, "Walk");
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
    int frame = static_cast<int>(std::max(clock, 0.0f) * clip->fps) % std::max(clip->frames, 1);
    return clip->firstMesh + frame;
}

void GlRenderer::AddShadow(const Mat4& world, float radius) {
    Vec3 at = Vec3(world[3]) + Vec3(0, 0.04f, 0);
    float r = radius * std::max(glm::length(Vec3(world[0])), glm::length(Vec3(world[2])));
    const Vec3 corners[4] = {at + Vec3(-r, 0, -r), at + Vec3(-r, 0, r), at + Vec3(r, 0, r),
                             at + Vec3(r, 0, -r)};
    shadows_.Add(corners, Color(0.05f, 0.1f, 0.2f, kShadowAlpha), QuadBatch::Shape::Rounded,
                 QuadBatch::Fill::None, 1, {0, 0}, {0, 0}, {0.35f, 0.15f, 0, 0});
}

void GlRenderer::Draw(Scene& scene, int width, int height, Color clear) {
    auto start = Clock::now();
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    // Wider than a phone, the game keeps its portrait column and the sides are bars.
    int left = 0;
    if (static_cast<float>(width) > static_cast<float>(height) * Screen::kWidestAspect + 1) {
        int column =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * Screen::kWidestAspect)));
        left = (width - column) / 2;
        gl_.Viewport(0, 0, width, height);
        gl_.ClearColor(kLetterbox.r, kLetterbox.g, kLetterbox.b, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        width = column;
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(left, 0, width, height);
    }
    referenceScale_ = static_cast<float>(width) / Screen::kReferenceWidth;
    gl_.Viewport(left, 0, width, height);
    gl_.ClearColor(clear.r, clear.g, clear.b, clear.a);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil_ ? GL_STENCIL_BUFFER_BIT : 0));
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (Camera* camera = MainCamera(scene)) DrawWorld(scene, *camera, aspect, height);

    auto ui = Clock::now();
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    batch_.Clear();
    AddScreenInterface(scene, font_, batch_);
    Vec2 size = present::ScreenSize(scene);
    stats_.walkMs += MsSince(ui);
    DrawQuads(batch_, glm::ortho(0.0f, size.x, 0.0f, size.y, -1e5f, 1e5f));
    gl_.Disable(GL_SCISSOR_TEST);
    stats_.submitMs = MsSince(start) - stats_.walkMs;
}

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

bool GlRenderer::Sees(const Bounds& b) const {
    for (const Vec4& p : frustum_) {
        Vec3 n(p);
        if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
    }
    return true;
}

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
        local = models[static_cast<size_t>(index)].bounds;
    } else {
        local = models[static_cast<size_t>(index)].bounds;
    }
    const Model& m = models[static_cast<size_t>(index)];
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
        tint = Color(Vec3(kShirts[pick % std::size(kShirts)]), tint.a);
    }
    float det = glm::determinant(glm::mat3(model));
    float depth = glm::dot(bounds.center - eye_, viewAxis_);
    Single s{mesh, r.drawCache.look, {model, tint}, outline, &r, depth, det < 0};
    if (m.shadowRadius > 0) AddShadow(item.world, m.shadowRadius);
    ++stats_.meshesDrawn;
    if (outline) {
        outlined_.push_back(s);
    } else if (m.seeThrough) {
        containers_.push_back(s);
    } else if (tint.a < 0.999f) {
        seeThrough_.push_back(s);
    } else if (s.look != 0) {
        singles_.push_back(s);
    } else {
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
        if (typeid(comp) == typeid(SpriteRenderer)) {
            auto& s = static_cast<SpriteRenderer&>(comp);
            if (Sees(Transform(s.LocalBounds(), s.Object().World()))) AddSprite(s, axes, batch_);
        } else {
            AddParticles(static_cast<ParticleEffect&>(comp), axes, batch_);
        }
    }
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

void GlRenderer::BindInstances(const GpuMesh& mesh, size_t offset) {
    gl_.BindVertexArray(mesh.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = offset * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        gl_.VertexAttribPointer(
            kAttribModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(base + offsetof(Instance, model) + i * sizeof(Vec4)));
    gl_.VertexAttribPointer(kAttribTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + offsetof(Instance, tint)));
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
    gl_.Uniform3fv(meshProgram_.sun, 1, &kSunDirection[0]);
    gl_.Uniform3fv(meshProgram_.sunColor, 1, &kSunColor[0]);
    gl_.Uniform3fv(meshProgram_.skyColor, 1, &kSkyColor[0]);
    gl_.Uniform3fv(meshProgram_.groundColor, 1, &kGroundColor[0]);
    gl_.Uniform3fv(meshProgram_.eye, 1, &eye_[0]);
    gl_.Uniform3fv(meshProgram_.fogColor, 1, &kHaze[0]);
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
        gl_.ClearColor(kSkyBelow.r, kSkyBelow.g, kSkyBelow.b, 1);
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
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, spriteTexture_);
    gl_.Uniform1i(quadProgram_.sprites, 1);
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
