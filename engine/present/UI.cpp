#include "platform/UI.h"

#include <algorithm>

#include "engine/present/SceneWalk.h"
#include "engine/present/UiSpace.h"
#include "platform/Input.h"
#include "platform/Scene.h"

namespace netful {

void Canvas::Reflect(Fields& f) {
    f("renderMode", renderMode);
    f("sortOrder", sortOrder);
}

Canvas* CanvasOf(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Text::Reflect(Fields& f) {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("raycastTarget", raycastTarget);
}

void Image::Reflect(Fields& f) {
    f("sprite", sprite);
    f("color", color);
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    f("raycastTarget", raycastTarget);
}

void Button::Reflect(Fields& f) {
    f("interactable", interactable);
}

void Button::AddListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Click() {
    // A copy, so listeners may add or remove listeners (or destroy the button) while they run.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (l) l();
}

namespace {

bool CatchesPresses(const SceneObject& o) {
    if (auto* i = o.GetComponent<Image>(); i && i->enabled && i->raycastTarget) return true;
    if (auto* t = o.GetComponent<Text>(); t && t->enabled && t->raycastTarget) return true;
    if (auto* b = o.GetComponent<Button>(); b && b->enabled) return true;
    return false;
}

// Shown screen canvases that are not inside another canvas, in drawing order.
std::vector<Canvas*> ScreenCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    present::WalkScene(scene, true, [&](SceneObject* o) {
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->enabled || c->renderMode != Canvas::Mode::Screen) return;
        if (o->Parent() && CanvasOf(*o->Parent())) return;
        out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void TopmostIn(SceneObject* o, Vec2 point, SceneObject*& top) {
    if (!o->ActiveSelf() || o->Destroying()) return;
    // The joystick's own pieces never stand in the way of its presses.
    if (o->GetComponent<VirtualJoystick>()) return;
    if (auto* rt = o->GetComponent<RectTransform>();
        rt && CatchesPresses(*o) && rt->ScreenRect().Contains(point))
        top = o;
    for (int i = 0; i < o->ChildCount(); ++i) TopmostIn(o->GetChild(i), point, top);
}

SceneObject* Topmost(Scene& scene, Vec2 point) {
    LayoutInterface(scene);
    SceneObject* top = nullptr;
    for (Canvas* c : ScreenCanvases(scene)) TopmostIn(&c->Object(), point, top);
    return top;
}

}  // namespace

Button* HitTestButton(Scene& scene, Vec2 point) {
    SceneObject* top = Topmost(scene, point);
    for (SceneObject* o = top; o; o = o->Parent()) {
        if (auto* b = o->GetComponent<Button>()) return b->enabled && b->interactable ? b : nullptr;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool HitTestInterface(Scene& scene, Vec2 point) {
    return Topmost(scene, point) != nullptr;
}

void LayoutInterface(Scene& scene) {
    present::WalkScene(scene, false, [](SceneObject* o) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            rt->Layout();
        } else if (present::IsScreenCanvas(*o)) {
            Vec2 size = present::ScreenSize(o->GetScene());
            o->SetPosition({size.x * 0.5f, size.y * 0.5f, 0});
            o->SetRotation(Quat(1, 0, 0, 0));
        }
    });
}

}  // namespace netful
