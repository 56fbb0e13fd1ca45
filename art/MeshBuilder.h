#pragma once
// Builds low-poly, flat-shaded meshes from a few solid shapes, each face with its own colour, under
// a stack of transforms (so limbs turn about their joints and models are posed by code).
#include <vector>

#include "art/PrimitiveMeshes.h"

namespace netful {

// How a part is coloured: its own colour (alpha = opacity), how far the renderer's tint paints it
// (0 = keeps its colour, 1 = takes the tint), and how much it shines.
struct Paint {
    Color color{1, 1, 1, 1};
    float tint = 0;
    float shine = 0;
};

// A colour from 0xRRGGBB.
Color Hex(unsigned rgb, float alpha = 1);
Paint Solid(unsigned rgb, float shine = 0);
// White parts that take the renderer's tint: the paint of boats, shirts and pads.
Paint Tinted(unsigned rgb = 0xFFFFFF, float shine = 0);

class MeshBuilder {
public:
    // Shapes after Push are placed by the product of every pushed transform.
    void Push(const Mat4& m);
    void Pop();

    // One flat triangle or quad; it faces the side its corners wind counter-clockwise toward.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Paint& p);
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Paint& p);
    // Closed shapes: every face turned away from the shape's centre.
    void Box(Vec3 center, Vec3 size, const Paint& p);
    // A faceted ellipsoid. `below` colours the faces under the centre (a fish's belly); pass the
    // same paint for one colour.
    void Ellipsoid(Vec3 center, Vec3 radii, const Paint& p, int segments = 8, int rings = 5);
    void Ellipsoid(Vec3 center, Vec3 radii, const Paint& top, const Paint& below, int segments, int rings);
    // A tapered cylinder along +Y from `base` (a cone when topRadius is 0), capped at both ends.
    void Cylinder(Vec3 base, float bottomRadius, float topRadius, float height, const Paint& p,
                  int segments = 8);
    // A tube between two points.
    void Rod(Vec3 from, Vec3 to, float radius, const Paint& p, int segments = 6);
    // A convex solid from its corners (a wedge, a fin): faces from every outward triangle of the
    // listed faces, each face a list of indexes into `corners`.
    void Solid(const std::vector<Vec3>& corners, const std::vector<std::vector<int>>& faces, const Paint& p);

    // Offsets every vertex by a small hash of its position, for rocks.
    void Jitter(float amount, unsigned seed);
    MeshData Take();
    const MeshData& Data() const { return mesh_; }

private:
    Vec3 Place(Vec3 p) const;
    // Adds the triangle facing away from `inside` (already placed).
    void Facing(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, const Paint& p);
    void Emit(Vec3 a, Vec3 b, Vec3 c, const Paint& p);

    std::vector<Mat4> stack_{Mat4(1)};
    MeshData mesh_;
};

// Transform helpers for building.
Mat4 Move(Vec3 offset);
Mat4 TurnX(float degrees);
Mat4 TurnY(float degrees);
Mat4 TurnZ(float degrees);
Mat4 Grow(Vec3 scale);
// A turn about a joint: move the joint to the origin, turn, move back.
Mat4 About(Vec3 joint, const Mat4& turn);

}  // namespace netful
