#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "art/BoatModels.h"
#include "art/PrimitiveMeshes.h"
#include "platform/Render.h"

using namespace netful;

// Back faces are culled, so a triangle wound the wrong way is a hole in the mesh; and culling uses
// the renderers' bounds, so a mesh larger than its bounds would vanish at the screen's edges.
TEST(PrimitiveMeshes, WindOutwardAndFillTheirKnownBounds) {
    RenderAssets assets;
    for (std::string_view name : PrimitiveMeshNames()) {
        SCOPED_TRACE(std::string(name));
        MeshData m = MakePrimitiveMesh(name);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Bounds expected = assets.MeshBounds(name);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], expected.Min()[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], expected.Max()[axis], 1e-4f);
        }
        int inward = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
            Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // the poles' slivers
            // Outward for a closed shape: away from its centre. Flat shapes face their normal.
            Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            Vec3 out = name == "Plane" || name == "Quad" ? a.normal : centroid - expected.center;
            if (glm::dot(face, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(PrimitiveMeshes, UnknownNamesAreCubes) {
    EXPECT_EQ(MakePrimitiveMesh("BoatSmall").indices.size(), MakePrimitiveMesh("Cube").indices.size());
}

// The player stands in the middle of the boat (its seat, 0.3 up): nothing of the boat may stand
// over that spot between knee and hat height, or the player shows through a cabin.
TEST(PrimitiveMeshes, TheBoatsLeaveThePlayersSpotClear) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE("boat " + std::to_string(kind));
        MeshData mesh = BoatMesh(kind);
        for (float x : {-0.25f, 0.0f, 0.25f})
            for (float z : {-0.25f, 0.0f, 0.25f})
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    Vec3 a = mesh.vertices[mesh.indices[i]].position,
                         b = mesh.vertices[mesh.indices[i + 1]].position,
                         c = mesh.vertices[mesh.indices[i + 2]].position;
                    // Where the upright line through (x, z) meets the triangle, if it does.
                    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
                    if (std::abs(d) < 1e-6f) continue;
                    float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
                    float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
                    if (u < 0 || v < 0 || u + v > 1) continue;
                    float y = u * a.y + v * b.y + (1 - u - v) * c.y;
                    EXPECT_FALSE(y > 0.6f && y < 2.1f) << "a part at " << x << ", " << y << ", " << z;
                }
    }
}
