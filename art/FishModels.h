#pragma once
// The fish: four species of the island and four of the lagoon, each with its own shape, and their
// rare forms in shining gold; each swims by a tail that swings through its frames.
#include <vector>

#include "art/PrimitiveMeshes.h"

namespace netful {

// Kinds 0 to 3 are the island's species, 4 to 7 their rare forms, in the same order; 8 to 11 are
// the lagoon's species and 12 to 15 their rare forms.
constexpr int kFishKinds = 16;

// The kind's swimming frames, its tail swung to one side and the other.
std::vector<MeshData> FishFrames(int kind);

}  // namespace netful
