#pragma once
// Textures made in code, tiling seamlessly: the water's ripples and the sand's grain.
#include <cstdint>
#include <vector>

namespace netful {

struct TextureImage {
    int size = 0;               // square, pixels per side
    std::vector<uint8_t> rgba;  // rows from the top
};

// Red: the ripple's light and dark (128 = neither); green: where the light glints.
TextureImage WaterTexture();
// Red: grain of light and dark around 128.
TextureImage GrainTexture();
// The grain over two broad bands, lighter and darker, like a mown lawn.
TextureImage LawnTexture();

}  // namespace netful
