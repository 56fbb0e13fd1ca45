#pragma once
// Depth-first walks over the scene's objects (templates are not part of the scene).
#include "platform/Scene.h"

namespace netful::present {

// Calls f(obj) for every object in hierarchy order, parents before children. With
// shownOnly, hidden objects and everything under them are skipped. Children are read by index,
// so f may add objects (they are visited if they land later in the walk).
template <class F>
void Walk(SceneObject* obj, bool shownOnly, F& f) {
    if (shownOnly && !obj->ActiveSelf()) return;
    f(obj);
    for (int i = 0; i < obj->ChildCount(); ++i) Walk(obj->GetChild(i), shownOnly, f);
}

template <class F>
void WalkScene(const Scene& scene, bool shownOnly, F&& f) {
    const auto& roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) Walk(roots[i], shownOnly, f);
}

}  // namespace netful::present
