#pragma once
// The island and what is round it: palms, bushes, rocks, the dock, fences, the land itself, the
// seagulls over it and the sky.
#include <vector>

#include "art/PrimitiveMeshes.h"

namespace netful {

MeshData PalmMesh();
MeshData BushMesh();
MeshData RockMesh();
// A head of coral for the lagoon's shallows: pink branches over an orange brain coral.
MeshData CoralMesh();
MeshData DockMesh();
MeshData FenceMesh();
// A slab of land one unit across, its top taking the tint.
MeshData LandMesh();
// A seagull's frames, its wings flapping up and down.
std::vector<MeshData> SeagullFrames();
// The dome round the eye; its faces point inward.
MeshData SkyMesh();

}  // namespace netful
