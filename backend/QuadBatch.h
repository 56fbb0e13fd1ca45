#pragma once
// Flat quads gathered for one draw call: interface images and text, sprites and particles.
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace netful {

struct QuadVertex {
    Vec3 position;
    Vec2 uv;  // into the glyph atlas
    Color color;
    Vec2 local;   // 0..1 across the quad, from its bottom-left corner
    Vec4 params;  // shape, fill mode, fill amount, width / height
};

class QuadBatch {
public:
    enum class Shape { Solid = 0, Glyph = 1, Disc = 2, Rounded = 3 };
    // How much of the quad shows: from the left, from the bottom, or clockwise from the top.
    enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

    void Clear() { vertices_.clear(); }
    // Corners bottom-left, top-left, top-right, bottom-right. Glyphs read the atlas from
    // uvBottomLeft to uvTopRight.
    void Add(const Vec3 corners[4], Color color, Shape shape = Shape::Solid, Fill fill = Fill::None,
             float fillAmount = 1, Vec2 uvBottomLeft = {0, 0}, Vec2 uvTopRight = {0, 0});

    const std::vector<QuadVertex>& Vertices() const { return vertices_; }
    size_t QuadCount() const { return vertices_.size() / 4; }
    bool Empty() const { return vertices_.empty(); }

private:
    std::vector<QuadVertex> vertices_;
};

// How a sprite is drawn while it has no picture: a shape and a colour made from its name.
struct SpriteLook {
    QuadBatch::Shape shape = QuadBatch::Shape::Solid;
    Color color{1, 1, 1, 1};
};
// A plain rectangle for no sprite; otherwise a look chosen by words in the name ("Coin" is a
// gold disc, "Icon..." a dark rounded square), and a dark rounded panel for names it does not know.
SpriteLook LookOfSprite(std::string_view sprite);
// The colour to draw: the look's colour while `tint` is white (the default), else the tint; the
// tint's alpha always applies, so fades work either way.
Color SpriteColor(const SpriteLook& look, Color tint);

}  // namespace netful
