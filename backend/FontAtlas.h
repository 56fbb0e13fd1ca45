#pragma once
// One font baked into a glyph atlas at start (stb_truetype), and the layout of labels with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/UI.h"

namespace netful {

class FontAtlas {
public:
    // A glyph's box in the label's space (y up) and its place in the atlas (0..1, v down).
    struct Quad {
        Vec2 min, max;
        Vec2 uvMin, uvMax;
    };

    // Reads the font file and bakes ASCII and Latin-1; false with `error` saying why.
    bool Load(const std::string& path, std::string& error);
    bool Loaded() const { return !pixels_.empty(); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // One byte of coverage per texel, rows from the top.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Lays the text out in `rect`: lines break at '\n' and, between words, where a line would be
    // wider than the rectangle; the block is centred vertically and each line aligned as asked.
    // Characters the atlas lacks show as '?'.
    std::vector<Quad> Layout(std::string_view utf8, float fontSize, Rect rect, Text::Align align) const;
    // Width of one line of text at that size (no breaking).
    float LineWidth(std::string_view utf8, float fontSize) const;
    // Distance between baselines at that size.
    float LineHeight(float fontSize) const { return fontSize * lineHeight_; }

private:
    struct Glyph {
        Vec2 offMin, offMax;  // baked pixels from the pen on the baseline, y down
        Vec2 uvMin, uvMax;
        float advance = 0;  // baked pixels
    };
    const Glyph* Find(uint32_t codepoint) const;

    int width_ = 0, height_ = 0;
    float bakedSize_ = 64;  // pixels from the highest ascender to the lowest descender
    float ascent_ = 0.8f;   // of the baked size
    float lineHeight_ = 1;  // of the baked size, with the font's line gap
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// The next code point of a UTF-8 text, advancing `i`; a malformed byte reads as '?'.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace netful
