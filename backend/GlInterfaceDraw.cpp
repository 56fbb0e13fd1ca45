// The screen interface over the frame, and every batch of quads (interface, text, sprites,
// particles, shadows) in one draw each.
#include <algorithm>
#include <vector>

#include "backend/GlRenderer.h"
#include "backend/InterfaceQuads.h"
#include "engine/present/UiSpace.h"

namespace netful {

// Reuses batch_, so billboards collected in it must be drawn before this call. Depth test and
// culling stay off afterwards.
void GlRenderer::DrawScreenInterface(Scene& scene) {
    auto ui = Clock::now();
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    batch_.Clear();
    AddScreenInterface(scene, font_, batch_);
    Vec2 size = present::ScreenSize(scene);
    // Taken before DrawQuads, so it counts building the quads but not drawing them.
    stats_.walkMs += MsSince(ui);
    DrawQuads(batch_, glm::ortho(0.0f, size.x, 0.0f, size.y, -1e5f, 1e5f));
}

void GlRenderer::DrawQuads(const QuadBatch& batch, const Mat4& matrix) {
    if (batch.Empty()) return;
    size_t quads = batch.QuadCount();
    // The index buffer binding belongs to the vertex array, so this has to come before the index
    // upload below.
    gl_.BindVertexArray(quadVao_);
    if (quads > quadIndexCapacity_) {
        // Grows at least twofold and never shrinks, so the indices are rarely rebuilt.
        quadIndexCapacity_ = std::max({quads, quadIndexCapacity_ * 2, size_t(256)});
        std::vector<uint32_t> indices;
        indices.reserve(quadIndexCapacity_ * 6);
        // Two triangles share the diagonal of four corners: quad 2 uses 8, 9, 10 and 8, 10, 11.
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
    // Hands back the mesh program, with texture unit 0 active, for the mesh drawing that may
    // follow.
    gl_.UseProgram(meshProgram_.id);
    stats_.quads += static_cast<int>(quads);
    ++stats_.drawCalls;
}

}  // namespace netful
