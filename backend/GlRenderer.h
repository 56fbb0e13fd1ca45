#pragma once
// Draws a scene with OpenGL ES 3 (and so WebGL 2) from its main camera: the sky, the meshes lit,
// many copies of one mesh in one instanced call, see-through meshes, outlines, blob shadows,
// sprites and particles, world canvases, then the screen interface over everything.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/PrimitiveMeshes.h"
#include "backend/FontAtlas.h"
#include "backend/GlApi.h"
#include "backend/GlShaders.h"
#include "backend/QuadBatch.h"
#include "engine/present/DrawList.h"
#include "platform/Camera.h"
#include "platform/Math.h"

namespace netful {

class Scene;
class Camera;
class MeshRenderer;
class Outline;
class SceneObject;
struct Model;

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;  // outside the camera's view
    int batches = 0;       // instanced calls for solid meshes
    int quads = 0;         // interface, text, sprites, particles and shadows
    double walkMs = 0;     // finding what to draw
    double submitMs = 0;   // handing it to GL (the driver's work on the CPU included)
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
    // Waits until GL has drawn everything asked for (for measuring).
    void Finish() const { gl_.Finish(); }

    // With instancing off every mesh is its own draw call (to compare against).
    void SetInstancing(bool on) { instancing_ = on; }

    const RenderStats& Stats() const { return stats_; }
    bool HasText() const { return font_.Loaded(); }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        Bounds bounds;  // of its vertices
    };
    struct Instance {
        Mat4 model;
        Color tint;
    };
    // How a material draws: its texture and how that texture is laid on.
    struct Look {
        int layers = 0;  // 0 plain, 1 grain, 2 the water's two ripple layers
        GLuint texture = 0;
        float unitsPerTexture = 1;  // textures laid on the ground plane in world units
    };
    struct Single {
        int mesh;
        int look;
        Instance instance;
        const Outline* outline;
        MeshRenderer* renderer;  // for its material's texture offsets
        float depth;             // along the camera's view
        bool mirrored;
    };
    struct Batch {
        int mesh;
        bool mirrored;
        bool overWater;  // drawn after the see-through pass
        std::vector<Instance> instances;
        size_t offset = 0;  // into this frame's instance buffer, in instances
    };

    using Clock = std::chrono::steady_clock;
    static double MsSince(Clock::time_point t);

    GlRenderer() = default;
    bool Init(GlApi::Loader loader, const std::vector<std::string>& fontPaths, std::string& error);
    void Upload(const MeshData& data);
    // Float attribute `slot` of the bound array buffer, enabled.
    void Attribute(GLuint slot, GLint size, size_t stride, size_t offset);
    GLuint UploadTexture(int width, int height, const uint8_t* rgba, bool repeat, bool mipmaps);
    void UploadAtlas();
    int LookOf(const std::string& material);
    void Resolve(MeshRenderer& r);
    int PoseMesh(MeshRenderer& r, const Model& m, const Mat4& world, float time, float dt);
    // A mesh of the engine's draw list into this frame's batches or single draws, unless culled.
    void Collect(const present::DrawList::Item& item);
    void CollectBillboards(Scene& scene);
    bool Sees(const Bounds& worldBounds) const;
    bool HorizonInView(const Camera& camera, float aspect) const;
    void AddShadow(const Mat4& world, float radius);
    void DrawWorld(Scene& scene, const Camera& camera, float aspect, int height);
    void SetLook(int look, MeshRenderer* renderer);
    void BindInstances(const GpuMesh& mesh, size_t offset);
    void DrawSingles(const std::vector<Single>& items, size_t offset, bool outlinePass, const Camera& camera,
                     int height);
    void DrawScreenInterface(Scene& scene);
    void DrawQuads(const QuadBatch& batch, const Mat4& matrix);

    GlApi gl_;
    MeshProgram meshProgram_;
    QuadProgram quadProgram_;
    std::vector<GpuMesh> meshes_;  // by the catalogue's mesh number
    int cubeModel_ = 0;
    std::vector<Look> looks_;
    std::unordered_map<std::string, int> lookByName_;
    GLuint instanceVbo_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    size_t quadIndexCapacity_ = 0;  // quads the index buffer covers
    GLuint atlasTexture_ = 0, spriteTexture_ = 0, waterTexture_ = 0, grainTexture_ = 0, lawnTexture_ = 0;
    FontAtlas font_;
    QuadBatch batch_, shadows_;
    std::vector<Batch> batches_;
    std::vector<int> batchOf_;  // by mesh number * 2 + mirrored: index into batches_, or -1
    void DrawBatches(bool overWater);
    // containers_: models with glass or water of their own (tanks): solid faces drawn with the solid
    // meshes, see-through ones after the sea and before the fish they hold.
    std::vector<Single> singles_, seeThrough_, containers_, outlined_;
    std::vector<Instance> upload_;
    const GpuMesh* sky_ = nullptr;
    int nextVariant_ = 0;
    Vec4 frustum_[6];  // this frame's view planes
    Vec3 eye_{0, 0, 0}, viewAxis_{0, 0, 1};
    Vec3 cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};  // this frame's billboard axes
    float referenceScale_ = 1;                       // device pixels per reference pixel, this frame
    float time_ = 0, dt_ = 0;
    bool stencil_ = false;  // the framebuffer has a stencil buffer, for outlines
    bool instancing_ = true;
    RenderStats stats_;
};

}  // namespace netful
