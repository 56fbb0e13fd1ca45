#pragma once
// The renderer's two shader programs: lit meshes, and flat quads (interface, text, sprites,
// particles). Written in the GLSL subset shared by ES 3.00 and desktop 3.30.
#include <string>

#include "backend/GlApi.h"

namespace netful {

// Meshes are drawn instanced: each copy brings its model matrix and tint as attributes.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1, mode = -1, sun = -1, sunColor = -1, skyColor = -1, groundColor = -1, eye = -1,
          fogColor = -1, fogRange = -1, layers = -1, layer0 = -1, layer1 = -1, worldUv = -1, texture = -1,
          part = -1;
};

struct QuadProgram {
    GLuint id = 0;
    GLint matrix = -1, atlas = -1, sprites = -1;
};

// Attribute slots, fixed in the shaders.
enum : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribVertexColor = 2,
    kAttribExtra = 3,
    kAttribMeshUv = 4,
    kAttribModel = 5,  // four slots, one per column
    kAttribTint = 9
};
enum : GLuint {
    kAttribQuadPosition = 0,
    kAttribUv = 1,
    kAttribColor = 2,
    kAttribLocal = 3,
    kAttribParams = 4,
    kAttribStyle = 5
};
// uMode of the mesh program.
enum MeshMode { kMeshLit = 0, kMeshFlat = 1, kMeshUnlit = 2 };
// uPart of the mesh program: which faces of a mesh a draw keeps, by their colour's alpha.
enum MeshPart { kPartAll = 0, kPartSolid = 1, kPartSeeThrough = 2 };

// Compiles both for the current context; false with the compiler's log in `error`.
bool BuildMeshProgram(const GlApi& gl, MeshProgram& out, std::string& error);
bool BuildQuadProgram(const GlApi& gl, QuadProgram& out, std::string& error);

}  // namespace netful
