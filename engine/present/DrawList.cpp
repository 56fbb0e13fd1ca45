/*
 * Brings a kept list of draws up to date by one of two paths. When any of seven counters has
 * changed, the whole scene is walked again; otherwise only the world matrices of moved objects are
 * overwritten in place. The index stored on each mesh renderer leads from a moved object back to
 * its item.
 */
#include "engine/present/DrawList.h"

#include <typeinfo>

#include "engine/present/PresentSystem.h"
#include "platform/Watched.h"

namespace netful::present {

namespace {

void Gather(SceneObject& obj, const Outline* outline, std::vector<DrawList::Item>& items,
            std::vector<Component*>& billboards) {
    if (!obj.ActiveSelf()) return;
    const auto& components = obj.Components();
    // Outlines are looked for before anything is listed, so one standing after the mesh renderer
    // among the components still applies to it; of two enabled ones the later wins.
    for (const auto& c : components) {
        Component& comp = *c;
        if (typeid(comp) == typeid(Outline) && comp.Alive() && comp.enabled)
            outline = static_cast<const Outline*>(&comp);
    }
    for (const auto& c : components) {
        Component& comp = *c;
        if (!comp.Alive() || !comp.enabled) continue;
        const std::type_info& type = typeid(comp);
        if (type == typeid(MeshRenderer)) {
            auto& m = static_cast<MeshRenderer&>(comp);
            m.drawSlot = static_cast<uint32_t>(items.size());
            items.push_back({&m, obj.World(), outline});
        } else if (type == typeid(SpriteRenderer) || type == typeid(ParticleEffect)) {
            billboards.push_back(&comp);
        }
    }
    for (int i = 0; i < obj.ChildCount(); ++i) Gather(*obj.GetChild(i), outline, items, billboards);
}

}  // namespace

void DrawList::Rebuild(Scene& scene) {
    // A renderer the walk no longer reaches, such as a hidden one, must not keep its old index.
    ComponentList<MeshRenderer> meshes = scene.ComponentsOf<MeshRenderer>();
    for (size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i]) meshes[i]->drawSlot = UINT32_MAX;
    items_.clear();
    billboards_.clear();
    const auto& roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) Gather(*roots[i], nullptr, items_, billboards_);
}

const std::vector<DrawList::Item>& DrawList::Items(Scene& scene) {
    scene.LogMoves();
    scene.TakeMoved(moved_);
    // Whatever else the walk comes to depend on needs a counter here, or its changes go unseen.
    // Seen starts at ~0 throughout, so that a first call finds a difference and rebuilds.
    const Seen now{scene.ComponentsVersion<MeshRenderer>(),
                   scene.ComponentsVersion<SpriteRenderer>(),
                   scene.ComponentsVersion<ParticleEffect>(),
                   scene.ComponentsVersion<Outline>(),
                   scene.ShownVersion(),
                   scene.ReparentVersion(),
                   WatchedEdits::count};
    if (!(now == seen_)) {
        seen_ = now;
        Rebuild(scene);
        return items_;
    }
    // A slot counts only if it lies inside the list and the item there names this same renderer;
    // an unlisted one, at UINT32_MAX, is passed over.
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

const std::vector<Component*>& DrawBillboards(Scene& scene) {
    static const std::vector<Component*> none;
    auto* sys = scene.TryService<PresentSystem>();
    if (!sys) return none;
    sys->drawList.Items(scene);
    return sys->drawList.Billboards();
}

}  // namespace netful::present
