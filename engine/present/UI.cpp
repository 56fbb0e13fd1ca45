#include "platform/UI.h"

#include <algorithm>

#include "engine/present/PresentSystem.h"
#include "engine/present/UiSpace.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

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

// The canvases in screen mode, in walk order; kept while no canvas comes or goes, nothing is
// reparented and no interface value (a mode among them) is edited.
const std::vector<Component*>& ScreenModeCanvases(Scene& scene, present::WalkOrdered& cache,
                                                  uint64_t& edits) {
    const uint64_t version = scene.ComponentsVersion<Canvas>();
    if (cache.scene != &scene || cache.listVersion != version ||
        cache.reparentVersion != scene.ReparentVersion() || edits != InterfaceEdits::count) {
        ComponentList<Canvas> list = scene.ComponentsOf<Canvas>();
        cache.items.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->renderMode == Canvas::Mode::Screen) cache.items.push_back(list[i]);
        present::SortInWalkOrder(cache.items);
        cache.scene = &scene;
        cache.listVersion = version;
        cache.reparentVersion = scene.ReparentVersion();
        edits = InterfaceEdits::count;
    }
    return cache.items;
}

// Shown screen canvases that are not inside another canvas, in drawing order.
std::vector<Canvas*> ScreenCanvases(Scene& scene) {
    auto* sys = scene.TryService<present::PresentSystem>();
    present::WalkOrdered fresh;
    uint64_t freshEdits = ~0ull;
    std::vector<Canvas*> out;
    const SceneObject* last = nullptr;
    for (Component* comp : ScreenModeCanvases(scene, sys ? sys->screenCanvasOrder : fresh,
                                              sys ? sys->screenCanvasEdits : freshEdits)) {
        SceneObject* o = &comp->Object();
        // The walk looked at an object's first canvas only.
        if (o == last) continue;
        last = o;
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->enabled || c->renderMode != Canvas::Mode::Screen || !o->ActiveInHierarchy()) continue;
        if (o->Parent() && CanvasOf(*o->Parent())) continue;
        out.push_back(c);
    }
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
    auto* sys = scene.TryService<present::PresentSystem>();
    if (!sys) {
        std::vector<SceneObject*> order;
        present::InterfaceOrder(scene, order);
        for (SceneObject* o : order) {
            if (auto* rt = o->GetComponent<RectTransform>()) {
                rt->Layout();
            } else if (present::IsScreenCanvas(*o)) {
                present::PlaceScreenCanvas(*o, present::ScreenSize(o->GetScene()));
            }
        }
        return;
    }
    auto& cache = sys->layout;
    uint64_t rects = scene.ComponentsVersion<RectTransform>(), canvases = scene.ComponentsVersion<Canvas>();
    if (cache.reparent != scene.PlacedReparentVersion()) {
        // An interface object got another parent: the order stands while each keeps its own
        // (one further up moving only moves the whole tree, laid out in its own space).
        for (size_t i = 0; i < cache.objects.size() && !cache.remake; ++i)
            cache.remake = cache.objects[i] && cache.objects[i]->Parent() != cache.parentObject[i];
        cache.reparent = scene.PlacedReparentVersion();
    }
    const bool reorder = cache.rects != rects || cache.canvases != canvases || cache.remake;
    const Screen* device = scene.TryService<Screen>();
    const Vec2 screen = present::ScreenSize(scene);
    const present::LayoutOrder::Seen now{InterfaceEdits::count - InterfaceEdits::ofClones, screen,
                                         device ? device->SafeInsetLow() : Vec2(0),
                                         device ? device->SafeInsetHigh() : Vec2(0)};
    auto screenCanvas = [](const Canvas* c) { return c && c->renderMode == Canvas::Mode::Screen; };
    // Rectangles and canvases come and gone (a fish laid or netted, with its lock's world canvas)
    // lay out only what came: the rest keep what they were laid at.
    const bool incremental = reorder && now == cache.seen && cache.passes > 0;
    bool everything = (reorder && !incremental) || !(now == cache.seen);
    if (!everything && !reorder && !cache.pending && !scene.PlacedPending()) return;
    if (reorder) {
        if (cache.remake || cache.passes == 0 || !cache.TakeNewcomers(scene)) cache.Make(scene, incremental);
        cache.rects = rects;
        cache.canvases = canvases;
        cache.reparent = scene.PlacedReparentVersion();
    }
    const size_t n = cache.objects.size();
    if (everything) {
        cache.dirty.assign(n, 1);
        // Whoever moves a rectangle (a tween, the joystick) is heard of; a screen canvas is
        // also kept unrotated (a canvas's mode is a watched value: a change comes here).
        for (size_t i = 0; i < n; ++i)
            if (cache.objects[i]) cache.objects[i]->LogPlacement(screenCanvas(cache.canvas[i]));
    }
    scene.TakePlaced(cache.placed);
    for (const Handle<SceneObject>& h : cache.placed) {
        SceneObject* o = h.Get();
        if (!o) continue;
        RectTransform* rt = o->GetComponent<RectTransform>();
        if (rt && rt->layoutSlot < n && cache.rect[rt->layoutSlot] == rt) {
            if (!cache.dirty[rt->layoutSlot]) cache.todo.push_back(rt->layoutSlot);
            cache.dirty[rt->layoutSlot] = 1;
        } else if (present::IsScreenCanvas(*o)) {
            everything = true;
        }
    }
    cache.placed.clear();
    if (everything) cache.dirty.assign(n, 1);
    cache.seen = now;
    cache.pending = false;
    ++cache.passes;
    // Parents come first, so each parent's rectangle is at hand when its children are laid out:
    // one pass, nothing looked up twice. A parent that is not in the order has no rectangle.
    // A rectangle's size comes only from watched values and the screen, which lay out
    // everything: a pass over some leaves every size as it was, and their children with it.
    // Only the dirty are visited: a pass over a few in a field of fish canvases reads no others.
    std::vector<uint32_t> todo;
    todo.swap(cache.todo);
    if (everything) {
        todo.resize(n);
        for (size_t i = 0; i < n; ++i) todo[i] = static_cast<uint32_t>(i);
    } else {
        std::sort(todo.begin(), todo.end());
    }
    for (const uint32_t i : todo) {
        SceneObject* o = cache.objects[i];
        if (!o) continue;  // a gap
        const int32_t p = cache.parent[i];
        ++cache.laidOut;
        Rect parent;
        if (p >= 0) {
            if (screenCanvas(cache.canvas[static_cast<size_t>(p)])) {
                parent = present::ScreenCanvasRectFor(*o);
            } else if (cache.rect[static_cast<size_t>(p)]) {
                parent = cache.laid[static_cast<size_t>(p)];
            }
        }
        bool wrote = false;
        if (RectTransform* rt = cache.rect[i]) {
            cache.laid[i] = rt->LayoutWithin(parent, screenCanvas(cache.canvas[i]), screen, &wrote);
        } else if (screenCanvas(cache.canvas[i])) {
            wrote = present::PlaceScreenCanvas(*o, screen);
        }
        // What it changed is read again by the next pass, as it was when every frame had one.
        cache.dirty[i] = wrote;
        cache.pending |= wrote;
        if (wrote) cache.todo.push_back(i);
    }
}

}  // namespace netful
