#pragma once
// Draws a scene with OpenGL ES 3 from its main camera: the meshes lit, outlines, sprites and
// particles, world canvases, then the screen interface over everything.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/FontAtlas.h"
#include "backend/GlApi.h"
#include "backend/GlShaders.h"
#include "backend/QuadBatch.h"
#include "platform/Camera.h"
#include "platform/Math.h"

namespace netful {

class Scene;
class Camera;
class MeshRenderer;
class Outline;
class SceneObject;

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;  // outside the camera's view
    int quads = 0;         // interface, text, sprites and particles
};

class GlRenderer {
public:
    // Needs the context current. Text uses the first of the fonts that loads; with none the game
    // runs without text and says so once. nullptr with `error` when the context cannot draw.
    static std::unique_ptr<GlRenderer> Create(GlApi::Loader loader, const std::vector<std::string>& fontPaths,
                                              std::string& error);
    // The fonts to try, in order: DejaVu Sans Bold, then DejaVu Sans, in the system's fonts.
    static std::vector<std::string> DefaultFontPaths();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Clears to `clear` and draws one frame into the current framebuffer, `width` by `height`
    // pixels.
    void Draw(Scene& scene, int width, int height, Color clear);
    // The framebuffer as RGBA bytes, rows from the top; read before the frame is shown.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    const RenderStats& Stats() const { return stats_; }
    bool HasText() const { return font_.Loaded(); }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        Bounds bounds;  // of its vertices
    };
    struct MeshItem {
        const GpuMesh* mesh;
        Mat4 model;
        Color color;
        const Outline* outline;
        float depth;  // along the camera's view
    };

    GlRenderer() = default;
    bool Init(GlApi::Loader loader, const std::vector<std::string>& fontPaths, std::string& error);
    void Upload(const std::string& name);
    void UploadAtlas();
    void Collect(SceneObject& obj, const Outline* outline, const Camera& camera, float aspect);
    void DrawWorld(Scene& scene, const Camera& camera, float aspect, int height);
    void DrawMesh(const GpuMesh& mesh, const Mat4& model, Color color, bool lit, const Mat4& viewProjection);
    void DrawOutline(const MeshItem& item, const Mat4& viewProjection, const Camera& camera, int height);
    void DrawMeshes(const std::vector<MeshItem>& items, const Mat4& viewProjection, const Camera& camera,
                    int height);
    void DrawQuads(const QuadBatch& batch, const Mat4& matrix);

    GlApi gl_;
    MeshProgram meshProgram_;
    QuadProgram quadProgram_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    GLuint quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    size_t quadIndexCapacity_ = 0;  // quads the index buffer covers
    GLuint atlasTexture_ = 0;
    FontAtlas font_;
    QuadBatch batch_;
    std::vector<MeshItem> opaque_, transparent_;
    Vec3 cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};  // this frame's billboard axes
    float referenceScale_ = 1;
    bool stencil_ = false;  // the framebuffer has a stencil buffer, for outlines  // device pixels per
                            // reference pixel, this frame
    RenderStats stats_;
};

}  // namespace netful
