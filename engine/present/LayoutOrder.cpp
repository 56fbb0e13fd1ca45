/*
 * Keeps the objects that have a rectangle or a canvas in parallel arrays, parents before children,
 * so that one pass from the front meets a parent before what hangs on it. Each component stores
 * its index, and the entry there must point back at its object for the index to count. Objects
 * that go leave holes, newcomers are added at the end, and Make builds the order afresh, carrying
 * over the laid rectangles that still hold when asked to keep them.
 */
#include "engine/present/LayoutOrder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace netful::present {

namespace {

// Counts every ancestor, not just interface ones; a root has depth 0.
int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Parents first; those at one depth keep the order they were handed in.
void SortByDepth(std::vector<std::pair<int, SceneObject*>>& byDepth, std::vector<SceneObject*>& out) {
    for (auto& [d, o] : byDepth) d = Depth(*o);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // An object with both a rectangle and a canvas is handed in twice; only its first place is
    // taken.
    std::unordered_set<SceneObject*> seen;
    for (auto& [d, o] : byDepth)
        if (seen.insert(o).second) out.push_back(o);
}

bool ScreenMode(const Canvas* c) {
    return c && c->renderMode == Canvas::Mode::Screen;
}

// The members of a list that came since the order last took it, in creation order: those after
// the last member already in the order, since a list only grows at its end.
template <class T>
void Newcomers(Scene& scene, std::vector<std::pair<int, SceneObject*>>& out) {
    ComponentList<T> list = scene.ComponentsOf<T>();
    // Goes back from the end over null entries and members without a slot. With slots 0, 1, unset,
    // unset it stops at 2, and the last two are the newcomers.
    size_t from = list.size();
    while (from > 0 && !(list[from - 1] && list[from - 1]->layoutSlot != UINT32_MAX)) --from;
    for (size_t i = from; i < list.size(); ++i)
        if (list[i]) out.emplace_back(0, &list[i]->Object());
}

}  // namespace

void InterfaceOrder(Scene& scene, std::vector<SceneObject*>& out) {
    out.clear();
    std::vector<std::pair<int, SceneObject*>> byDepth;
    ComponentList<RectTransform> rects = scene.ComponentsOf<RectTransform>();
    ComponentList<Canvas> canvases = scene.ComponentsOf<Canvas>();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i]) byDepth.emplace_back(0, &rects[i]->Object());
    for (size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i]) byDepth.emplace_back(0, &canvases[i]->Object());
    SortByDepth(byDepth, out);
}

int32_t LayoutOrder::SlotOf(const SceneObject* obj) const {
    if (!obj) return -1;
    uint32_t at = UINT32_MAX;
    if (const auto* rt = obj->GetComponent<RectTransform>())
        at = rt->layoutSlot;
    else if (const auto* c = obj->GetComponent<Canvas>())
        at = c->layoutSlot;
    // A stored slot can be out of date; after Forget the entry is null, so the comparison fails
    // and the answer is -1.
    return at < objects.size() && objects[at] == obj ? static_cast<int32_t>(at) : -1;
}

void LayoutOrder::Forget(SceneObject& obj) {
    const int32_t at = SlotOf(&obj);
    if (at < 0) return;
    const auto i = static_cast<size_t>(at);
    objects[i] = nullptr;
    rect[i] = nullptr;
    canvas[i] = nullptr;
    dirty[i] = 0;
    ++gaps;
}

void LayoutOrder::Forget(Component& c) {
    uint32_t at = UINT32_MAX;
    if (auto* rt = c.As<RectTransform>())
        at = rt->layoutSlot;
    else if (auto* cv = c.As<Canvas>())
        at = cv->layoutSlot;
    // An object already forgotten has a null entry here, so its components going afterwards do not
    // ask for a remake.
    if (at < objects.size() && objects[at] == &c.Object()) remake = true;
}

// Moves entries down in place, which never overwrites an unread one since kept is at most i. With
// A, a hole and C under A, to becomes 0, -1, 1: C moves from 2 to 1 and its parent stays 0.
void LayoutOrder::CloseUp() {
    size_t kept = 0;
    std::vector<int32_t> to(objects.size(), -1);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        to[i] = static_cast<int32_t>(kept);
        objects[kept] = objects[i];
        rect[kept] = rect[i];
        canvas[kept] = canvas[i];
        // Parents come first, so the parent's entry in to is already final; a forgotten parent
        // gives -1.
        parent[kept] = parent[i] < 0 ? -1 : to[static_cast<size_t>(parent[i])];
        parentObject[kept] = parentObject[i];
        laid[kept] = laid[i];
        dirty[kept] = dirty[i];
        screen[kept] = screen[i];
        if (rect[kept]) rect[kept]->layoutSlot = static_cast<uint32_t>(kept);
        if (canvas[kept]) canvas[kept]->layoutSlot = static_cast<uint32_t>(kept);
        ++kept;
    }
    objects.resize(kept);
    rect.resize(kept);
    canvas.resize(kept);
    parent.resize(kept);
    parentObject.resize(kept);
    laid.resize(kept);
    dirty.resize(kept);
    screen.resize(kept);
    std::vector<uint32_t> stillTodo;
    // Runs after the arrays have been packed, as dirty is read at the new index. Holes and entries
    // no longer dirty drop out.
    for (const uint32_t i : todo)
        if (to[i] >= 0 && dirty[static_cast<size_t>(to[i])])
            stillTodo.push_back(static_cast<uint32_t>(to[i]));
    todo.swap(stillTodo);
    gaps = 0;
}

bool LayoutOrder::TakeNewcomers(Scene& scene) {
    std::vector<std::pair<int, SceneObject*>> byDepth;
    Newcomers<RectTransform>(scene, byDepth);
    Newcomers<Canvas>(scene, byDepth);
    std::vector<SceneObject*> come;
    SortByDepth(byDepth, come);
    // A newcomer's object already in the order (a rectangle come to a canvas), or one with an
    // interface object below it already in the order, would have to stand before it.
    for (const SceneObject* o : come) {
        if (SlotOf(o) >= 0) return false;
        for (const SceneObject* child : o->Children())
            if (SlotOf(child) >= 0) return false;
    }
    // Packs once more than a quarter are holes: of 8 entries, 2 holes stay and 3 are closed. It
    // must come before the new indices are given out below, and after the checks, so that a
    // refusal changes nothing.
    if (gaps * 4 > objects.size()) CloseUp();
    for (SceneObject* o : come) {
        const auto i = static_cast<uint32_t>(objects.size());
        RectTransform* rt = o->GetComponent<RectTransform>();
        Canvas* c = o->GetComponent<Canvas>();
        if (rt) rt->layoutSlot = i;
        if (c) c->layoutSlot = i;
        objects.push_back(o);
        rect.push_back(rt);
        canvas.push_back(c);
        screen.push_back(ScreenMode(c));
        // A parent that is itself a newcomer is shallower, so it has already been added and its
        // slot is found.
        parent.push_back(SlotOf(o->Parent()));
        parentObject.push_back(o->Parent());
        laid.emplace_back();
        dirty.push_back(1);
        todo.push_back(i);
        o->LogPlacement(screen.back());
    }
    return true;
}

void LayoutOrder::Make(Scene& scene, bool keep) {
    if (keep) {
        was.objects.swap(objects);
        was.rect.swap(rect);
        was.parent.swap(parent);
        was.screen.swap(screen);
        was.laid.swap(laid);
        was.dirty.swap(dirty);
    }
    InterfaceOrder(scene, objects);
    const size_t n = objects.size();
    rect.resize(n);
    canvas.resize(n);
    screen.resize(n);
    parent.assign(n, -1);
    parentObject.resize(n);
    laid.assign(n, Rect{});
    gaps = 0;
    remake = false;
    std::unordered_map<const SceneObject*, int32_t> at;
    for (size_t i = 0; i < n; ++i) {
        SceneObject* o = objects[i];
        rect[i] = o->GetComponent<RectTransform>();
        canvas[i] = o->GetComponent<Canvas>();
        screen[i] = ScreenMode(canvas[i]);
        parentObject[i] = o->Parent();
        at[o] = static_cast<int32_t>(i);
        if (rect[i]) {
            // The old slot is saved before it is overwritten, so the comparison below finds the
            // old place without a search.
            rect[i]->layoutSlotWas = rect[i]->layoutSlot;
            rect[i]->layoutSlot = static_cast<uint32_t>(i);
        }
        if (canvas[i]) canvas[i]->layoutSlot = static_cast<uint32_t>(i);
    }
    // Only the direct parent counts: an interface object under a plain one gets -1.
    for (size_t i = 0; i < n; ++i)
        if (auto it = at.find(objects[i]->Parent()); it != at.end()) parent[i] = it->second;
    if (!keep) return;
    // Kept: the same rectangle on the same object, the same mode, under the same kept parent
    // (or none); its rectangle as last laid, and still dirty if it was.
    dirty.assign(n, 0);
    todo.clear();
    std::vector<int32_t> before(n, -1);  // each one's place in the old order
    for (size_t i = 0; i < n; ++i) {
        const RectTransform* rt = rect[i];
        // A canvas without a rectangle gets UINT32_MAX here, so it is never kept and starts dirty
        // on every such call.
        const uint32_t j = rt ? rt->layoutSlotWas : UINT32_MAX;
        const int32_t p = parent[i];
        // Indices may shift, so the parent is compared by its old place. If A, B under A becomes
        // X, A, B, then B's parent index goes from 0 to 1, but before[1] is 0, the old value, and
        // B is kept. A parent that was not kept has -1 in before, which makes its children dirty
        // too.
        const bool kept =
            j < was.objects.size() && was.rect[j] == rt && was.objects[j] == objects[i] &&
            was.screen[j] == screen[i] &&
            (p < 0 ? was.parent[j] < 0
                   : before[static_cast<size_t>(p)] >= 0 && before[static_cast<size_t>(p)] == was.parent[j]);
        if (kept) {
            before[i] = static_cast<int32_t>(j);
            laid[i] = was.laid[j];
            dirty[i] = was.dirty[j];
        } else {
            dirty[i] = 1;
            objects[i]->LogPlacement(screen[i]);
        }
        if (dirty[i]) todo.push_back(static_cast<uint32_t>(i));
    }
}

}  // namespace netful::present
