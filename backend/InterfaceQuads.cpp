/*
 * Turns the scene's enabled canvases into textured or shaped quads appended to a batch the caller
 * owns. Each entry point gathers the outermost canvases of one render mode, sorts them, and picks
 * a matrix from world space to the batch's space. AddTree then walks each canvas depth first, and
 * AddObject emits an object's shadow, image and text in that order. Order of appending is the only
 * layering here, so moving a call changes what covers what.
 */
#include "backend/InterfaceQuads.h"

#include <algorithm>
#include <vector>

#include "engine/present/SceneWalk.h"
#include "engine/present/UiSpace.h"
#include "platform/UI.h"

namespace netful {

namespace {

QuadBatch::Fill FillOf(Image::Fill f) {
    switch (f) {
        case Image::Fill::Horizontal:
            return QuadBatch::Fill::Horizontal;
        case Image::Fill::Vertical:
            return QuadBatch::Fill::Vertical;
        case Image::Fill::Radial:
            return QuadBatch::Fill::Radial;
        case Image::Fill::None:
            break;
    }
    return QuadBatch::Fill::None;
}

// Gives the corners in the order QuadBatch::Add expects: bottom-left, top-left, top-right,
// bottom-right. The result's w is dropped without a divide, so the matrix must be affine.
void Corners(const Mat4& m, Vec2 min, Vec2 max, Vec3 out[4]) {
    const Vec2 c[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

void AddObject(const SceneObject& o, const Mat4& m, const FontAtlas& font, QuadBatch& out) {
    const auto* rt = o.GetComponent<RectTransform>();
    // An object without a RectTransform draws nothing itself, but AddTree still visits its
    // children.
    if (!rt) return;
    Rect r = rt->LocalRect();
    Vec3 corners[4];
    if (const auto* image = o.GetComponent<Image>(); image && image->enabled) {
        SpriteLook look = LookOfSprite(image->sprite);
        Color color = SpriteColor(look, image->color);
        if (look.shadow) {
            // A soft shadow a little below, as if the panel floated over the screen.
            Vec2 size = r.Size();
            // The floor keeps the division for `soft` away from zero when a rectangle has no width
            // or height.
            float shorter = std::max(std::min(std::abs(size.x), std::abs(size.y)), 1e-3f);
            float grow = 0.06f * shorter;
            // For a 200 by 100 panel, grow is 6: the shadow reaches 6 past each side, 9.6 below
            // and 2.4 above. That makes it 112 high, so soft is 6 / 112, about 0.054 of its
            // shorter side.
            Corners(m, r.min - Vec2(grow, grow * 1.6f), r.max + Vec2(grow, grow * 0.4f), corners);
            float soft = grow / (shorter + 2 * grow);
            out.Add(corners, Color(0, 0, 0, 0.3f * color.a), QuadBatch::Shape::Rounded, QuadBatch::Fill::None,
                    1, {0, 0}, {0, 0}, {look.style.x, soft, 0, 0});
        }
        Corners(m, r.min, r.max, corners);
        out.Add(corners, color, look.shape, FillOf(image->fillMethod), image->ShownFill(),
                {look.uvMin.x, look.uvMin.y}, {look.uvMax.x, look.uvMax.y}, look.style);
    }
    if (const auto* text = o.GetComponent<Text>(); text && text->enabled && !text->text.empty()) {
        // The layout is done once, and the same glyphs are then drawn at several offsets by `add`.
        std::vector<FontAtlas::Quad> glyphs = font.Layout(text->text, text->fontSize, r, text->alignment);
        auto add = [&](Vec2 offset, Color color) {
            for (const FontAtlas::Quad& q : glyphs) {
                Corners(m, q.min + offset, q.max + offset, corners);
                // Glyph v runs down, so the quad's bottom edge takes uvMax.y.
                out.Add(corners, color, QuadBatch::Shape::Glyph, QuadBatch::Fill::None, 1,
                        {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y});
            }
        };
        // Light text gets a dark outline and a drop shadow, so it reads over the bright sea and
        // sand alike.
        float luminance = 0.3f * text->color.r + 0.59f * text->color.g + 0.11f * text->color.b;
        // White scores 1 and pure green 0.59, so both get the outline; pure red scores 0.3 and is
        // drawn bare.
        if (luminance > 0.5f && text->color.a > 0) {
            // Size 40 gives w = 1.8: the shadow falls 3.96 lower and eight ink copies sit about
            // 1.8 around. With the fill on top, that is ten quads per glyph.
            float w = std::max(text->fontSize * 0.045f, 0.0f);
            Color ink(0.08f, 0.12f, 0.2f, 0.85f * text->color.a);
            add({0, -2.2f * w}, Color(0, 0, 0, 0.35f * text->color.a));
            for (Vec2 d : {Vec2(-1, 0), Vec2(1, 0), Vec2(0, -1), Vec2(0, 1), Vec2(-0.7f, -0.7f),
                           Vec2(0.7f, -0.7f), Vec2(-0.7f, 0.7f), Vec2(0.7f, 0.7f)})
                add(d * w, ink);
        }
        add({0, 0}, text->color);
    }
}

// `toTarget` takes world space to the batch's space.
void AddTree(const SceneObject& o, const Mat4& toTarget, const FontAtlas& font, QuadBatch& out) {
    // Returning here hides the whole subtree, not just this object, and so does a disabled canvas
    // below.
    if (!o.ActiveSelf()) return;
    if (const auto* canvas = o.GetComponent<Canvas>(); canvas && !canvas->enabled) return;
    AddObject(o, toTarget * o.LocalToWorld(), font, out);
    for (int i = 0; i < o.ChildCount(); ++i) AddTree(*o.GetChild(i), toTarget, font, out);
}

// Shown, enabled canvases that are not inside another canvas, in drawing order.
std::vector<Canvas*> RootCanvases(Scene& scene, Canvas::Mode mode) {
    std::vector<Canvas*> out;
    present::WalkScene(scene, true, [&](SceneObject* o) {
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->enabled || c->renderMode != mode) return;
        // AddTree reaches a nested canvas from its outer one; listing it here too would draw it
        // twice.
        if (o->Parent() && CanvasOf(*o->Parent())) return;
        out.push_back(c);
    });
    // Stable, so canvases with equal sortOrder keep the order of the scene walk.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace

void AddScreenInterface(Scene& scene, const FontAtlas& font, QuadBatch& out) {
    Vec2 half = present::ScreenSize(scene) * 0.5f;
    for (Canvas* c : RootCanvases(scene, Canvas::Mode::Screen)) {
        // The canvas's own frame, with its centre at the middle of the screen.
        Mat4 toScreen = glm::translate(Mat4(1), Vec3(half, 0)) * glm::inverse(c->Object().LocalToWorld());
        AddTree(c->Object(), toScreen, font, out);
    }
}

void AddWorldInterface(Scene& scene, const FontAtlas& font, Vec3 cameraPosition, QuadBatch& out) {
    for (Canvas* c : RootCanvases(scene, Canvas::Mode::World)) {
        const SceneObject& o = c->Object();
        Mat4 toWorld(1);
        // Interface is read looking along its +Z; from the other side, flip it across its own
        // vertical axis.
        if (glm::dot(cameraPosition - o.Position(), o.ForwardAxis()) > 0) {
            Mat4 frame = o.LocalToWorld();
            // Goes into the canvas's frame, negates x and comes back, so a point at local x = 3 is
            // drawn at -3 and children are mirrored with it.
            toWorld = frame * glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::inverse(frame);
        }
        AddTree(o, toWorld, font, out);
    }
}

}  // namespace netful
