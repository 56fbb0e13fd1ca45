/*
 * Sets up the GL objects that drawing needs, runs each frame around the world and interface
 * passes, and frees the objects at the end. Create runs Init once; after that each Draw clears,
 * sets the frame's viewport and scale, lets DrawWorld draw if the scene has a main camera, and
 * lays the screen interface on top. GL state and the member buffers carry over between frames, so
 * Draw resets the write masks before it clears. The GL context has to be current throughout, the
 * destructor included.
 */
#include "backend/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/Models.h"
#include "art/Sprites.h"
#include "art/Textures.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful {

namespace {

// Fills the bars beside the portrait column; only its r, g and b are read.
const Color kLetterbox(0.05f, 0.13f, 0.22f, 1);

}  // namespace

// Clock is steady, so a change of the system time cannot make a measurement jump or go negative.
double GlRenderer::MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::vector<std::string> GlRenderer::DefaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::unique_ptr<GlRenderer> GlRenderer::Create(GlApi::Loader loader,
                                               const std::vector<std::string>& fontPaths,
                                               std::string& error) {
    // The constructor is private, which rules out make_unique. If Init fails, r goes out of scope
    // and the destructor frees whatever had been made by then.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(loader, fontPaths, error)) return nullptr;
    return r;
}

bool GlRenderer::Init(GlApi::Loader loader, const std::vector<std::string>& fontPaths, std::string& error) {
    if (!gl_.Load(loader, error)) return false;
    // The quad program is not tried once the mesh program fails, so error keeps the first message.
    if (!BuildMeshProgram(gl_, meshProgram_, error) || !BuildQuadProgram(gl_, quadProgram_, error))
        return false;
    gl_.GenBuffers(1, &instanceVbo_);
    for (const MeshData& m : Models().Meshes()) Upload(m);
    // A negative result from Find becomes mesh 0, so cubeModel_ is never negative.
    cubeModel_ = std::max(Models().Find("Cube"), 0);

    gl_.GenVertexArrays(1, &quadVao_);
    gl_.GenBuffers(1, &quadVbo_);
    gl_.GenBuffers(1, &quadIbo_);
    // The vertex array records the index buffer bound while it is bound, and each attribute
    // records the current array buffer, so all three binds come before the attributes.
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
    // Unbound so that a later index buffer bind cannot change the quads' vertex array.
    gl_.BindVertexArray(0);

    std::string tried;
    for (const std::string& path : fontPaths) {
        std::string why;
        // The first font that loads wins. Failures are joined with semicolons for the one message
        // below, and a missing font does not make Init fail.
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
    // The ground textures repeat because their coordinates are world positions divided by
    // unitsPerTexture, which run far outside 0 to 1.
    waterTexture_ = UploadTexture(water.size, water.size, water.rgba.data(), true, true);
    grainTexture_ = UploadTexture(grain.size, grain.size, grain.rgba.data(), true, true);
    lawnTexture_ = UploadTexture(lawn.size, lawn.size, lawn.rgba.data(), true, true);
    // Look 0 has to be the plain one: SetLook(0, nullptr) is how the world passes return to no
    // texture.
    looks_.push_back({});
    Look ripples{2, waterTexture_, 9};
    Look sand{1, grainTexture_, 4};
    for (const char* name : {"Water", "Ocean", "Sea"}) {
        // The size before the push is the index the new look gets: Water 1, Ocean 2, Sea 3, then
        // Sand 4, Land 5 and Grass 6.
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
    // GL_STENCIL names the default framebuffer's stencil. If the query fails or finds no bits,
    // outlines are drawn the way that needs no stencil.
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

void GlRenderer::Draw(Scene& scene, int width, int height, Color clear) {
    auto start = Clock::now();
    stats_ = {};
    // A window of no size would otherwise divide by zero in the aspect.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Clearing obeys the write masks, and DrawWorld leaves the stencil mask at 0 when it uses the
    // stencil.
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    // Wider than a phone, the game keeps its portrait column and the sides are bars.
    int left = 0;
    // The extra pixel keeps rounding from producing a sliver of a bar. If kWidestAspect were 0.5,
    // a 1000 by 1000 window would get a column 500 wide starting at x 250.
    if (static_cast<float>(width) > static_cast<float>(height) * Screen::kWidestAspect + 1) {
        int column =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * Screen::kWidestAspect)));
        left = (width - column) / 2;
        gl_.Viewport(0, 0, width, height);
        gl_.ClearColor(kLetterbox.r, kLetterbox.g, kLetterbox.b, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        width = column;
        // The viewport does not limit a clear but the scissor does, so later clears stay inside
        // the column.
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(left, 0, width, height);
    }
    referenceScale_ = static_cast<float>(width) / Screen::kReferenceWidth;
    gl_.Viewport(left, 0, width, height);
    gl_.ClearColor(clear.r, clear.g, clear.b, clear.a);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil_ ? GL_STENCIL_BUFFER_BIT : 0));
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (Camera* camera = MainCamera(scene)) DrawWorld(scene, *camera, aspect, height);

    DrawScreenInterface(scene);
    // Left on, it would keep the next frame's bar clear out of the sides.
    gl_.Disable(GL_SCISSOR_TEST);
    stats_.submitMs = MsSince(start) - stats_.walkMs;
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<long>(static_cast<size_t>(height - 1 - y) * row), row,
                    out.begin() + static_cast<long>(static_cast<size_t>(y) * row));
    return out;
}

}  // namespace netful
