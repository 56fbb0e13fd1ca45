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

void Corners(const Mat4& m, Vec2 min, Vec2 max, Vec3 out[4]) {
    const Vec2 c[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

void AddObject(const SceneObject& o, const Mat4& m, const FontAtlas& font, QuadBatch& out) {
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->LocalRect();
    Vec3 corners[4];
    if (const auto* image = o.GetComponent<Image>(); image && image->enabled) {
        Corners(m, r.min, r.max, corners);
        SpriteLook look = LookOfSprite(image->sprite);
        out.Add(corners, SpriteColor(look, image->color), look.shape, FillOf(image->fillMethod),
                image->ShownFill());
    }
    if (const auto* text = o.GetComponent<Text>(); text && text->enabled && !text->text.empty()) {
        for (const FontAtlas::Quad& q : font.Layout(text->text, text->fontSize, r, text->alignment)) {
            Corners(m, q.min, q.max, corners);
            out.Add(corners, text->color, QuadBatch::Shape::Glyph, QuadBatch::Fill::None, 1,
                    {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y});
        }
    }
}

// `toTarget` takes world space to the batch's space.
void AddTree(const SceneObject& o, const Mat4& toTarget, const FontAtlas& font, QuadBatch& out) {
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
        if (o->Parent() && CanvasOf(*o->Parent())) return;
        out.push_back(c);
    });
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
            toWorld = frame * glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::inverse(frame);
        }
        AddTree(o, toWorld, font, out);
    }
}

}  // namespace netful
