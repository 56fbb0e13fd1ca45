#pragma once
// The built-in meshes, made in code, at the sizes RenderAssets gives them: "Cube", "Sphere",
// "Capsule", "Cylinder", "Plane" and "Quad". Every triangle winds counter-clockwise seen from the
// side its normals point to (right-handed), so back faces can be culled.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace netful {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Color color{1, 1, 1, 1};  // the part's own colour; alpha is its opacity
    Vec2 extra{1, 0};         // x: how far a (not white) renderer colour paints the part, y: shine
    Vec2 uv{0, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
};

// The mesh of that name; unknown names give the cube, as their bounds do.
MeshData MakePrimitiveMesh(std::string_view name);
// The names MakePrimitiveMesh knows.
const std::vector<std::string_view>& PrimitiveMeshNames();

}  // namespace netful
