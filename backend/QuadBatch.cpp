/*
 * Stores each quad as four consecutive vertices and decides how a sprite name looks. Shape, fill
 * and style are repeated on every vertex, so quads of different kinds can share one batch. A
 * caller passes a name to LookOfSprite, mixes the result with its tint in SpriteColor, and hands
 * both to Add.
 */
#include "backend/QuadBatch.h"

#include <cctype>
#include <string>

#include "art/Sprites.h"

namespace netful {

void QuadBatch::Add(const Vec3 corners[4], Color color, Shape shape, Fill fill, float fillAmount,
                    Vec2 uvBottomLeft, Vec2 uvTopRight, Vec4 style) {
    // Fully transparent quads are dropped, so QuadCount can be lower than the number of calls.
    if (color.a <= 0) return;
    const Vec2 local[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Vec2 uv[4] = {
        uvBottomLeft, {uvBottomLeft.x, uvTopRight.y}, uvTopRight, {uvTopRight.x, uvBottomLeft.y}};
    // Measured on the transformed corners, so the ratio includes any scaling: 200 by 50 gives 4. A
    // quad of zero height gets 1 instead of a division by zero.
    float width = glm::length(corners[3] - corners[0]), height = glm::length(corners[1] - corners[0]);
    Vec4 params(static_cast<float>(shape), static_cast<float>(fill), Clamp01(fillAmount),
                height > 0 ? width / height : 1);
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uv[i], color, local[i], params, style});
}

SpriteLook LookOfSprite(std::string_view sprite) {
    using Shape = QuadBatch::Shape;
    if (sprite.empty()) return {};
    struct Alias {
        const char* name;
        const char* picture;
    };
    static const Alias kAliases[] = {
        {"IconSettings", "Gear"}, {"Settings", "Gear"}, {"IconCollection", "Book"}, {"Collection", "Book"},
        {"IconCross", "Cross"},   {"Close", "Cross"},   {"TutorialHand", "Hand"},   {"IconSound", "Speaker"},
        {"IconVibrate", "Phone"}, {"Money", "Banknote"}};
    std::string_view picture = sprite;
    // Aliases match the exact name, case included. The comparison is with `sprite`, not `picture`,
    // so one alias never leads to another.
    for (const Alias& a : kAliases)
        if (sprite == a.name) picture = a.picture;
    SpriteLook look;
    if (Sprites().Find(picture, look.uvMin, look.uvMax)) {
        look.shape = Shape::Picture;
        // The sheet's rows run down; quads read v up.
        std::swap(look.uvMin.y, look.uvMax.y);
        return look;
    }
    // Lowercased for the word search, which unlike the sheet lookup ignores case.
    std::string lower(sprite);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* word;
        SpriteLook look;
    };
    // First match wins, so the longer names come before the words inside them.
    static const Entry kLooks[] = {
        {"barback", {Shape::Rounded, {0.1f, 0.16f, 0.22f, 0.55f}, {}, {}, {0.5f, 0, 0, 0}}},
        {"barfill", {Shape::Rounded, {0.49f, 0.79f, 0.35f, 1}, {}, {}, {0.5f, 0, 0, 0}}},
        {"coinbar", {Shape::Rounded, {0.06f, 0.12f, 0.2f, 0.5f}, {}, {}, {0.5f, 0, 0, 0}}},
        {"pill", {Shape::Rounded, {0.06f, 0.12f, 0.2f, 0.6f}, {}, {}, {0.5f, 0, 0, 0}}},
        {"button", {Shape::Rounded, {1, 0.7f, 0, 1}, {}, {}, {0.3f, 0, 0, 0}, true}},
        {"window", {Shape::Rounded, {1, 1, 1, 1}, {}, {}, {0.07f, 0, 0, 0}, true}},
        {"panel", {Shape::Rounded, {1, 1, 1, 1}, {}, {}, {0.07f, 0, 0, 0}, true}},
        {"circle", {Shape::Disc, {1, 1, 1, 1}}},
        {"round", {Shape::Disc, {1, 1, 1, 1}}},
        {"dot", {Shape::Disc, {1, 1, 1, 1}}},
    };
    // "RoundButton" holds both "button" and "round"; "button" stands earlier in the table, so it
    // gets the rounded shape with a shadow, not a disc.
    for (const Entry& e : kLooks)
        if (lower.find(e.word) != std::string::npos) return e.look;
    return {Shape::Rounded, {0.05f, 0.1f, 0.15f, 0.45f}};
}

// A white tint at alpha 0.5 draws a button in its own orange at half strength. A red tint at alpha
// 1 on a pill gives red at 0.6, because the look's alpha is kept and multiplied.
Color SpriteColor(const SpriteLook& look, Color tint) {
    if (look.shape == QuadBatch::Shape::Picture) return tint;
    bool white = tint.r >= 0.999f && tint.g >= 0.999f && tint.b >= 0.999f;
    Color c = white ? look.color : Color(Vec3(tint), look.color.a);
    c.a *= tint.a;
    return c;
}

}  // namespace netful
