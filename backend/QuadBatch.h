#pragma once
// Flat quads gathered for one draw call: interface images and text, sprites, particles and shadows.
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace netful {

struct QuadVertex {
    Vec3 position;
    Vec2 uv;  // into the glyph atlas or the picture sheet
    Color color;
    Vec2 local;   // 0..1 across the quad, from its bottom-left corner
    Vec4 params;  // shape, fill mode, fill amount, width / height
    Vec4 style;   // corner radius and soft edge (fractions of the shorter side); a ring's width
};

class QuadBatch {
public:
    enum class Shape { Solid = 0, Glyph = 1, Disc = 2, Rounded = 3, Picture = 4, Ring = 5 };
    // How much of the quad shows: from the left, from the bottom, or clockwise from the top.
    enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

    void Clear() { vertices_.clear(); }
    // Corners bottom-left, top-left, top-right, bottom-right. Glyphs and pictures read their
    // texture from uvBottomLeft to uvTopRight.
    void Add(const Vec3 corners[4], Color color, Shape shape = Shape::Solid, Fill fill = Fill::None,
             float fillAmount = 1, Vec2 uvBottomLeft = {0, 0}, Vec2 uvTopRight = {0, 0},
             Vec4 style = {0.25f, 0, 0, 0});

    const std::vector<QuadVertex>& Vertices() const { return vertices_; }
    size_t QuadCount() const { return vertices_.size() / 4; }
    bool Empty() const { return vertices_.empty(); }

private:
    std::vector<QuadVertex> vertices_;
};

// How a sprite name is drawn: a picture from the sheet made in code, or a shape in a colour
// (panels, bars and pills, which stretch to any size).
struct SpriteLook {
    QuadBatch::Shape shape = QuadBatch::Shape::Solid;
    Color color{1, 1, 1, 1};
    Vec2 uvMin{0, 0}, uvMax{0, 0};  // a picture's place in the sheet, v down
    Vec4 style{0.25f, 0, 0, 0};
    bool shadow = false;  // a soft drop shadow under it
};
// A plain rectangle for no sprite; the sheet's picture for the names it has (and the older names
// for them: "IconSettings" is the gear); shapes for panels ("Panel", "Window"), bars ("BarBack",
// "BarFill", "CoinBar") and buttons; a translucent rounded square for names it does not know.
SpriteLook LookOfSprite(std::string_view sprite);
// The colour to draw: the look's colour while `tint` is white (the default), else the tint; the
// tint's alpha always applies, so fades work either way. Pictures take the tint as it is.
Color SpriteColor(const SpriteLook& look, Color tint);

}  // namespace netful
