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

namespace {

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Objects with a rectangle or a canvas, parents before children (siblings lay out independently).
// With each one's first rectangle and first canvas, those GetComponent would find (the scene's
// lists keep an object's components in its own order), and each object's place in the order by
// its place in the scene's list (-1 for one not in the order).
struct Ordered {
    std::vector<SceneObject*>& objects;
    std::vector<RectTransform*>& rect;
    std::vector<Canvas*>& canvas;
    std::vector<int32_t>& at;
};
void LayoutOrder(Scene& scene, const Ordered& out) {
    out.objects.clear();
    out.rect.clear();
    out.canvas.clear();
    struct Entry {
        int depth;
        SceneObject* object;
        RectTransform* rect;
        Canvas* canvas;
    };
    std::vector<Entry> byDepth;
    ComponentList<RectTransform> rects = scene.ComponentsOf<RectTransform>();
    ComponentList<Canvas> canvases = scene.ComponentsOf<Canvas>();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i]) byDepth.push_back({0, &rects[i]->Object(), rects[i], nullptr});
    for (size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i]) byDepth.push_back({0, &canvases[i]->Object(), nullptr, canvases[i]});
    for (Entry& e : byDepth) e.depth = Depth(*e.object);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    // An object with both, or with two rectangles, comes once, where it first comes.
    out.at.assign(scene.ObjectPlaces(), -1);
    for (const Entry& e : byDepth) {
        int32_t& at = out.at[e.object->ListedAt()];
        if (at < 0) {
            at = static_cast<int32_t>(out.objects.size());
            out.objects.push_back(e.object);
            out.rect.push_back(nullptr);
            out.canvas.push_back(nullptr);
        }
        const auto i = static_cast<size_t>(at);
        if (e.rect && !out.rect[i]) out.rect[i] = e.rect;
        if (e.canvas && !out.canvas[i]) out.canvas[i] = e.canvas;
    }
}

}  // namespace

void LayoutInterface(Scene& scene) {
    auto* sys = scene.TryService<present::PresentSystem>();
    if (!sys) {
        std::vector<SceneObject*> order;
        std::vector<RectTransform*> rect;
        std::vector<Canvas*> canvas;
        std::vector<int32_t> at;
        LayoutOrder(scene, {order, rect, canvas, at});
        for (size_t i = 0; i < order.size(); ++i) {
            if (rect[i]) {
                rect[i]->Layout();
            } else if (present::IsScreenCanvas(*order[i])) {
                present::PlaceScreenCanvas(*order[i], present::ScreenSize(scene));
            }
        }
        return;
    }
    auto& cache = sys->layout;
    uint64_t rects = scene.ComponentsVersion<RectTransform>(), canvases = scene.ComponentsVersion<Canvas>();
    bool reorder = cache.rects != rects || cache.canvases != canvases;
    if (!reorder && cache.reparent != scene.ReparentVersion()) {
        // Something was reparented: the order stands while every interface object keeps its
        // parent (one further up moving only moves the whole tree, laid out in its own space).
        for (size_t i = 0; i < cache.objects.size() && !reorder; ++i)
            reorder = cache.objects[i]->Parent() != cache.parentObject[i];
        cache.reparent = scene.ReparentVersion();
    }
    const Screen* device = scene.TryService<Screen>();
    const Vec2 screen = present::ScreenSize(scene);
    const present::PresentSystem::LayoutOrder::Seen now{InterfaceEdits::count - InterfaceEdits::ofClones,
                                                        screen, device ? device->SafeInsetLow() : Vec2(0),
                                                        device ? device->SafeInsetHigh() : Vec2(0)};
    auto screenCanvas = [](const Canvas* c) { return c && c->renderMode == Canvas::Mode::Screen; };
    // Rectangles and canvases come and gone (a fish laid or netted, with its lock's world canvas)
    // lay out only what came or lost its parent's rectangle: the rest keep what they were laid at.
    const bool incremental = reorder && now == cache.seen && cache.passes > 0;
    bool everything = (reorder && !incremental) || !(now == cache.seen);
    if (!everything && !reorder && !cache.pending && !scene.PlacedPending()) return;
    if (reorder) {
        if (incremental) {
            cache.was.objects.swap(cache.objects);
            cache.was.rect.swap(cache.rect);
            cache.was.parent.swap(cache.parent);
            cache.was.screen.swap(cache.screen);
            cache.was.laid.swap(cache.laid);
            cache.was.dirty.swap(cache.dirty);
        }
        std::vector<int32_t> at;
        LayoutOrder(scene, {cache.objects, cache.rect, cache.canvas, at});
        const size_t n = cache.objects.size();
        cache.screen.resize(n);
        cache.parent.assign(n, -1);
        cache.parentObject.resize(n);
        cache.laid.assign(n, Rect{});
        for (size_t i = 0; i < n; ++i) {
            SceneObject* o = cache.objects[i];
            cache.screen[i] = screenCanvas(cache.canvas[i]);
            cache.parentObject[i] = o->Parent();
            if (cache.rect[i]) {
                cache.rect[i]->layoutSlotWas = cache.rect[i]->layoutSlot;
                cache.rect[i]->layoutSlot = static_cast<uint32_t>(i);
            }
        }
        for (size_t i = 0; i < n; ++i)
            if (const SceneObject* up = cache.objects[i]->Parent()) cache.parent[i] = at[up->ListedAt()];
        cache.rects = rects;
        cache.canvases = canvases;
        cache.reparent = scene.ReparentVersion();
        if (incremental) {
            // Kept: the same rectangle on the same object, the same mode, under the same kept
            // parent (or none); its rectangle as last laid, and still dirty if it was.
            const auto& was = cache.was;
            cache.dirty.assign(n, 0);
            cache.todo.clear();
            std::vector<int32_t> before(n, -1);  // each one's place in the old order
            for (size_t i = 0; i < n; ++i) {
                const RectTransform* rt = cache.rect[i];
                const uint32_t j = rt ? rt->layoutSlotWas : UINT32_MAX;
                const int32_t p = cache.parent[i];
                const bool kept = j < was.objects.size() && was.rect[j] == rt &&
                                  was.objects[j] == cache.objects[i] && was.screen[j] == cache.screen[i] &&
                                  (p < 0 ? was.parent[j] < 0
                                         : before[static_cast<size_t>(p)] >= 0 &&
                                               before[static_cast<size_t>(p)] == was.parent[j]);
                if (kept) {
                    before[i] = static_cast<int32_t>(j);
                    cache.laid[i] = was.laid[j];
                    cache.dirty[i] = was.dirty[j];
                } else {
                    cache.dirty[i] = 1;
                    cache.objects[i]->LogPlacement(cache.screen[i]);
                }
                if (cache.dirty[i]) cache.todo.push_back(static_cast<uint32_t>(i));
            }
        }
    }
    const size_t n = cache.objects.size();
    if (everything) {
        cache.dirty.assign(n, 1);
        // Whoever moves a rectangle (a tween, the joystick) is heard of; a screen canvas is
        // also kept unrotated (a canvas's mode is a watched value: a change comes here).
        for (size_t i = 0; i < n; ++i) cache.objects[i]->LogPlacement(screenCanvas(cache.canvas[i]));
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
        const int32_t p = cache.parent[i];
        SceneObject* o = cache.objects[i];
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
