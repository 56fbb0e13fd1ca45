#pragma once
// The renderer's two shader programs: lit meshes, and flat quads (interface, text, sprites,
// particles). Written in the GLSL subset shared by ES 3.00 and desktop 3.30.
#include <string>

#include "backend/GlApi.h"

namespace netful {

struct MeshProgram {
    GLuint id = 0;
    GLint mvp = -1, normalMatrix = -1, color = -1, light = -1;
};

struct QuadProgram {
    GLuint id = 0;
    GLint matrix = -1, atlas = -1;
};

// Attribute slots, fixed in the shaders.
enum : GLuint { kAttribPosition = 0, kAttribNormal = 1 };
enum : GLuint {
    kAttribQuadPosition = 0,
    kAttribUv = 1,
    kAttribColor = 2,
    kAttribLocal = 3,
    kAttribParams = 4
};

// Compiles both for the current context; false with the compiler's log in `error`.
bool BuildMeshProgram(const GlApi& gl, MeshProgram& out, std::string& error);
bool BuildQuadProgram(const GlApi& gl, QuadProgram& out, std::string& error);

}  // namespace netful
