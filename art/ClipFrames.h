#pragma once
// One clip of a model as the code that poses it gives it: the state it plays in, its meshes in
// order, and how many play a second.
#include <string>
#include <vector>

#include "art/PrimitiveMeshes.h"

namespace netful {

struct ClipFrames {
    std::string state;
    std::vector<MeshData> frames;
    float fps = 1;
};

}  // namespace netful
