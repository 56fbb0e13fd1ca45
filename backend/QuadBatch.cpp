#include "backend/QuadBatch.h"

#include <cctype>
#include <string>

namespace netful {

void QuadBatch::Add(const Vec3 corners[4], Color color, Shape shape, Fill fill, float fillAmount,
                    Vec2 uvBottomLeft, Vec2 uvTopRight) {
    if (color.a <= 0) return;
    const Vec2 local[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Vec2 uv[4] = {
        uvBottomLeft, {uvBottomLeft.x, uvTopRight.y}, uvTopRight, {uvTopRight.x, uvBottomLeft.y}};
    float width = glm::length(corners[3] - corners[0]), height = glm::length(corners[1] - corners[0]);
    Vec4 params(static_cast<float>(shape), static_cast<float>(fill), Clamp01(fillAmount),
                height > 0 ? width / height : 1);
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uv[i], color, local[i], params});
}

SpriteLook LookOfSprite(std::string_view sprite) {
    using Shape = QuadBatch::Shape;
    if (sprite.empty()) return {};
    std::string lower(sprite);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* word;
        SpriteLook look;
    };
    // First match wins, so the longer names come before the words inside them.
    static const Entry kLooks[] = {
        {"joystickbase", {Shape::Disc, {1, 1, 1, 0.25f}}},
        {"joystickhandle", {Shape::Disc, {1, 1, 1, 0.85f}}},
        {"coinbar", {Shape::Rounded, {0, 0, 0, 0.4f}}},
        {"coin", {Shape::Disc, {1, 0.78f, 0.18f, 1}}},
        {"badge", {Shape::Disc, {0.2f, 0.5f, 0.9f, 1}}},
        {"cross", {Shape::Rounded, {0.85f, 0.28f, 0.25f, 1}}},
        {"close", {Shape::Rounded, {0.85f, 0.28f, 0.25f, 1}}},
        {"window", {Shape::Rounded, {0.14f, 0.28f, 0.42f, 0.96f}}},
        {"panel", {Shape::Rounded, {0.14f, 0.28f, 0.42f, 0.96f}}},
        {"hand", {Shape::Disc, {1, 1, 1, 0.75f}}},
        {"max", {Shape::Rounded, {0.9f, 0.25f, 0.2f, 1}}},
        {"icon", {Shape::Rounded, {0.05f, 0.1f, 0.15f, 0.5f}}},
        {"arrow", {Shape::Rounded, {1, 1, 1, 0.85f}}},
        {"circle", {Shape::Disc, {1, 1, 1, 1}}},
        {"round", {Shape::Disc, {1, 1, 1, 1}}},
        {"dot", {Shape::Disc, {1, 1, 1, 1}}},
    };
    for (const Entry& e : kLooks)
        if (lower.find(e.word) != std::string::npos) return e.look;
    return {Shape::Rounded, {0.05f, 0.1f, 0.15f, 0.45f}};
}

Color SpriteColor(const SpriteLook& look, Color tint) {
    bool white = tint.r >= 0.999f && tint.g >= 0.999f && tint.b >= 0.999f;
    Color c = white ? look.color : Color(Vec3(tint), look.color.a);
    c.a *= tint.a;
    return c;
}

}  // namespace netful
