// Meshes, textures and the instance buffer's attributes, put on the GPU once.
#include <algorithm>
#include <cstddef>

#include "backend/GlRenderer.h"

namespace netful {

namespace {

// Needs at least one vertex: with none, the starting values would give negative extents.
Bounds BoundsOf(const MeshData& m) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

// Records the layout in the bound vertex array and takes the data from the bound GL_ARRAY_BUFFER,
// so both must be bound first. The offset is in bytes and travels as a pointer, as GL expects.
void GlRenderer::Attribute(GLuint slot, GLint size, size_t stride, size_t offset) {
    gl_.EnableVertexAttribArray(slot);
    gl_.VertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            reinterpret_cast<const void*>(offset));
}

// Adds one GpuMesh at the end of meshes_, so the order of the uploads decides the indices by which
// meshes are found later.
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
    // Stored in the vertex array bound above, so a draw needs to bind only that.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // Indices are 16 bits wide, so one mesh can address at most 65536 vertices.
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
        // Steps once per copy instead of once per vertex. BindInstances must set the pointers of
        // these slots before a draw.
        gl_.VertexAttribDivisor(slot, 1);
    }
    // Unbinding keeps a later index buffer binding from landing in this mesh's vertex array.
    gl_.BindVertexArray(0);
}

// The caller owns the returned texture, which is left bound to the active unit.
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
    // Mipmap filtering is asked for only when the levels are made below; a texture lacking them
    // would be incomplete and sample as black.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) gl_.GenerateMipmap(GL_TEXTURE_2D);
    return t;
}

void GlRenderer::UploadAtlas() {
    gl_.GenTextures(1, &atlasTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are packed at one byte per texel, while GL by default expects each row to start on a
    // multiple of four bytes.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t white = 255;
    bool text = font_.Loaded();
    // Without a font, a single white texel stands in, so reading the atlas gives full coverage.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, text ? font_.Width() : 1, text ? font_.Height() : 1, 0, GL_RED,
                   GL_UNSIGNED_BYTE, text ? font_.Pixels().data() : &white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Small labels are the baked glyphs shrunk: a few mip levels keep them smooth; more would mix
    // neighbouring glyphs.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, text ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Level 2 of a 1024 atlas is 256 wide, each texel covering 4 by 4 original ones, close to the
    // 3 texel gap between glyphs.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, text ? 2 : 0);
    if (text) gl_.GenerateMipmap(GL_TEXTURE_2D);
}

// An unknown material gives 0, the look that Collect can draw in instanced batches.
int GlRenderer::LookOf(const std::string& material) {
    auto it = lookByName_.find(material);
    return it == lookByName_.end() ? 0 : it->second;
}

// `offset` counts instances, not bytes. ES 3.0 has no draw call that starts at a later instance,
// so the start is built into the pointers. The mesh's vertex array stays bound for the draw that
// follows.
void GlRenderer::BindInstances(const GpuMesh& mesh, size_t offset) {
    gl_.BindVertexArray(mesh.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = offset * sizeof(Instance);
    // A matrix attribute takes four slots, one per column; column 2 starts 32 bytes into the model
    // matrix.
    for (GLuint i = 0; i < 4; ++i)
        gl_.VertexAttribPointer(
            kAttribModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(base + offsetof(Instance, model) + i * sizeof(Vec4)));
    gl_.VertexAttribPointer(kAttribTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + offsetof(Instance, tint)));
}

}  // namespace netful
