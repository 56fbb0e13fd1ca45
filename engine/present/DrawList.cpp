#include "engine/present/DrawList.h"

#include "engine/present/PresentSystem.h"
#include "platform/Watched.h"

namespace netful::present {

void DrawList::Rebuild(Scene& scene) {
    items_.clear();
    ComponentList<MeshRenderer> meshes = scene.ComponentsOf<MeshRenderer>();
    for (size_t i = 0; i < meshes.size(); ++i) {
        MeshRenderer* m = meshes[i];
        m->drawSlot = UINT32_MAX;
        if (!m->enabled || !m->Object().ActiveInHierarchy()) continue;
        m->drawSlot = static_cast<uint32_t>(items_.size());
        items_.push_back({m, m->Object().World()});
    }
}

const std::vector<DrawList::Item>& DrawList::Items(Scene& scene) {
    scene.LogMoves();
    scene.TakeMoved(moved_);
    const Seen now{scene.ComponentsVersion<MeshRenderer>(), scene.ShownVersion(), scene.ReparentVersion(),
                   WatchedEdits::count};
    if (!(now == seen_)) {
        seen_ = now;
        Rebuild(scene);
        return items_;
    }
    for (const Handle<SceneObject>& h : moved_) {
        const SceneObject* o = h.Get();
        if (!o) continue;
        for (const auto& comp : o->Components())
            if (const MeshRenderer* m = comp->As<MeshRenderer>();
                m && m->drawSlot < items_.size() && items_[m->drawSlot].renderer == m)
                items_[m->drawSlot].world = o->World();
    }
    return items_;
}

const std::vector<DrawList::Item>& DrawItems(Scene& scene) {
    static const std::vector<DrawList::Item> none;  // a scene without the presentation system
    auto* sys = scene.TryService<PresentSystem>();
    return sys ? sys->drawList.Items(scene) : none;
}

}  // namespace netful::present
