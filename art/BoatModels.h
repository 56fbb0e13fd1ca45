#pragma once
// The boats, small to large, and the nets they tow behind them.
#include "art/PrimitiveMeshes.h"

namespace netful {

// kind 0 is the small open boat with benches, 1 the medium boat with a cabin, 2 the large one with
// a cabin, a mast and a flag.
MeshData BoatMesh(int kind);
// A frame of poles `size` across (x, z), roped across both ways, with a float at every corner.
MeshData NetMesh(Vec2 size);

}  // namespace netful
