#pragma once
// The interface's pictures, drawn in code into one sheet at start: coin, level badge, fish species,
// gear, book, arrows, close cross, the tutorial hand, the max-load sign, bank note and the joystick.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace netful {

class SpriteSheet {
public:
    static constexpr int kCell = 128;  // pixels per picture side

    SpriteSheet();
    // The sheet drawn earlier (by a build step, say) and saved as Pixels(): taken as it is when it
    // has the size the drawing gives; otherwise `error` says why (`missing` when there is no such
    // file) and the sheet is drawn here.
    SpriteSheet(const std::string& bakedPath, std::string& error, bool& missing);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA, premultiplied by alpha, rows from the top.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The picture's place in the sheet (0..1, v down); false for a name with no picture.
    bool Find(std::string_view name, Vec2& uvMin, Vec2& uvMax) const;
    const std::vector<std::string>& Names() const { return names_; }

    // Writes Pixels() to `path`; false (with `error`) when the file cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    void Lay();
    void Draw();
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<std::string> names_;
};

// One of the sheet's pictures drawn alone at `size` pixels a side, as sharp as the sheet's own at
// any size (an app icon, say): RGBA premultiplied like the sheet, rows from the top.
std::vector<uint8_t> PictureAt(std::string_view name, int size);

// Made on first use and never changed after: read from the file the build baked when there is one
// (NETFUL_BAKED_SPRITES), drawn otherwise.
const SpriteSheet& Sprites();

}  // namespace netful
