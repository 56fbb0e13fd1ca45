/*
 * Converts between an object's local space, world space and screen reference pixels, and supplies
 * the areas that interface children are laid out in. A screen canvas has its origin at its centre,
 * so both point conversions find the object's screen canvas and shift by half the screen size.
 * With no such canvas, world x and y are taken as screen pixels unchanged.
 */
#include "engine/present/UiSpace.h"

#include "platform/Screen.h"

namespace netful::present {

Vec2 ScreenSize(const Scene& scene) {
    if (const Screen* s = scene.TryService<Screen>()) return s->ReferenceSize();
    // Without a Screen service, a default-constructed Screen supplies the size, so callers get a
    // size either way.
    return Screen{}.ReferenceSize();
}

bool IsScreenCanvas(const SceneObject& obj) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return c && c->renderMode == Canvas::Mode::Screen;
}

SceneObject* ScreenCanvasObject(const SceneObject& obj) {
    const Canvas* c = CanvasOf(obj);
    return c && c->renderMode == Canvas::Mode::Screen ? &c->Object() : nullptr;
}

Rect ParentLocalRect(const SceneObject& obj) {
    const SceneObject* p = obj.Parent();
    if (!p) return {};
    if (IsScreenCanvas(*p)) return ScreenCanvasRectFor(obj);
    if (const auto* rt = p->GetComponent<RectTransform>()) return rt->LocalRect();
    return {};
}

Rect ScreenCanvasRectFor(const SceneObject& child) {
    // The origin is the canvas's centre, so a 1080 by 1920 screen gives (-540, -960) to (540,
    // 960).
    Vec2 half = ScreenSize(child.GetScene()) * 0.5f;
    Rect whole{-half, half};
    const auto* rt = child.GetComponent<RectTransform>();
    const Screen* screen = child.GetScene().TryService<Screen>();
    if (!rt || !rt->safeArea || !screen) return whole;
    // Both corners move inwards: a low inset of (0, 50) raises the bottom edge from -960 to -910.
    return {whole.min + screen->SafeInsetLow(), whole.max - screen->SafeInsetHigh()};
}

bool PlaceScreenCanvas(SceneObject& canvas, Vec2 screen) {
    const Vec3 at(screen.x * 0.5f, screen.y * 0.5f, 0);
    const Quat none(1, 0, 0, 0);
    // Under a parent the pose is written on each call, and the result is true even if nothing
    // moved.
    if (canvas.Parent()) {
        canvas.SetPosition(at);
        canvas.SetRotation(none);
        return true;
    }
    // At the top, world is local: what SetPosition and SetRotation would write, written only
    // when it differs, so that a still screen sets nothing.
    bool set = false;
    if (canvas.LocalPosition() != at) {
        canvas.SetLocalPosition(at);
        set = true;
    }
    if (canvas.LocalRotation() != none) {
        canvas.SetLocalRotation(none);
        set = true;
    }
    return set;
}

Vec2 LocalToScreen(const SceneObject& obj, Vec3 local) {
    Vec3 world = Vec3(obj.LocalToWorld() * Vec4(local, 1));
    const SceneObject* canvas = ScreenCanvasObject(obj);
    if (!canvas) return {world.x, world.y};
    // The inverse matrix takes out the canvas's own pose, so only the place on the canvas counts:
    // its local (0, 0) becomes (540, 960) on a 1080 by 1920 screen.
    Vec3 c = Vec3(glm::inverse(canvas->LocalToWorld()) * Vec4(world, 1));
    return Vec2(c.x, c.y) + ScreenSize(obj.GetScene()) * 0.5f;
}

Vec3 ScreenToWorld(const SceneObject& obj, Vec2 screen) {
    const SceneObject* canvas = ScreenCanvasObject(obj);
    if (!canvas) return {screen.x, screen.y, 0};
    // Undoes the shift made in LocalToScreen; the point then lies on the canvas plane, at local z
    // 0.
    Vec2 c = screen - ScreenSize(obj.GetScene()) * 0.5f;
    return Vec3(canvas->LocalToWorld() * Vec4(c, 0, 1));
}

}  // namespace netful::present
