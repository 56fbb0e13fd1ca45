// Draws the interface's sprite sheet once, at build time, into the file the browser build packs:
// the page then uploads it as it is instead of drawing it before the first frame. Built with the
// same compiler as the page, so the pixels are the very ones the page would draw.
#include <cstdio>
#include <string>

#include "art/Sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake-sprites OUTPUT\n");
        return 2;
    }
    std::string error;
    if (!netful::SpriteSheet().Save(argv[1], error)) {
        std::fprintf(stderr, "bake-sprites: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
