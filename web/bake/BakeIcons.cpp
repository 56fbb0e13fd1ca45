// Draws the app's icons at build time into the PNG files the page's manifest names: 192 and 512
// pixels, and a maskable 512 for phones that cut icons to their own shape.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art/AppIcon.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// PNG keeps colours apart from their alpha.
std::vector<unsigned char> Straight(std::vector<uint8_t> rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake-icons FOLDER\n");
        return 2;
    }
    struct Icon {
        const char* file;
        int size;
        bool maskable;
    } icons[] = {
        {"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
    for (const Icon& icon : icons) {
        std::string path = std::string(argv[1]) + "/" + icon.file;
        std::vector<unsigned char> png = Straight(netful::AppIcon(icon.size, icon.maskable));
        if (!stbi_write_png(path.c_str(), icon.size, icon.size, 4, png.data(), icon.size * 4)) {
            std::fprintf(stderr, "bake-icons: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
