/*
 * Copies a tree in two passes. CloneTree first builds the objects and components and records each
 * original with its copy in a CloneMap; CopyAllFields then walks those pairs and copies the
 * fields, using the finished map to redirect references. Both passes work on cloneScratch_, which
 * Clone creates when needed and empties each time. Clone returns without calling AwakePending; the
 * Instantiate overloads call it last.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <variant>

#include "engine/core/CloneScratch.h"
#include "engine/core/Overload.h"
#include "platform/Registry.h"

// Cloning and instantiating: a copy of an object tree, its components made afresh by their kinds
// and their design fields copied, references inside the tree pointing into the copy.

namespace netful {

// A linear scan while sorted is empty, a binary search once Clone has filled it. Pairs added after
// that point would not be found.
SceneObject* Scene::CloneMap::Find(const SceneObject* original) const {
    if (sorted.empty()) {
        for (auto& [from, to] : pairs)
            if (from == original) return to;
        return nullptr;
    }
    auto it = std::lower_bound(sorted.begin(), sorted.end(), original,
                               [](const auto& p, const SceneObject* o) { return p.first < o; });
    // lower_bound gives the first entry not below original, which may be another object or the
    // end.
    return it != sorted.end() && it->first == original ? it->second : nullptr;
}

void Scene::CopyFields(Component& src, Component& dst, const CloneMap& map) {
    ReflectedFields& a = cloneScratch_->from;
    ReflectedFields& b = cloneScratch_->to;
    a.fields.clear();
    b.fields.clear();
    src.Reflect(a);
    dst.Reflect(b);
    // References to objects outside the copied tree stay as they are, and null stays null.
    auto remapObj = [&](SceneObject* o) -> SceneObject* {
        SceneObject* to = o ? map.Find(o) : nullptr;
        return to ? to : o;
    };
    // A component inside the copied tree maps to the component at the same place in the copy.
    auto remapComp = [&](Component* c) -> Component* {
        if (!c) return nullptr;
        SceneObject* copy = map.Find(&c->Object());
        if (!copy) return c;
        // Copies hold live components only, so dead ones are not counted: with A, a dead B and C,
        // C has k = 1 and maps to the copy's second component.
        size_t k = 0;
        for (auto& p : c->Object().components_) {
            if (p.get() == c) break;
            if (p->Alive()) ++k;
        }
        auto& to = copy->components_;
        return k < to.size() ? to[k].get() : nullptr;
    };
    // Fields pair up by position, so both Reflect calls must list them in the same order; a pair
    // of different types is skipped.
    for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) {
        FieldPtr& s = a.fields[i].second;
        FieldPtr& d = b.fields[i].second;
        if (s.index() != d.index()) continue;
        std::visit(Overload{
                       [&](ComponentRef& from) { std::get<ComponentRef>(d).set(remapComp(from.get())); },
                       [&](ComponentRefList& from) {
                           auto& to = std::get<ComponentRefList>(d);
                           size_t n = from.size();
                           to.resize(n);
                           for (size_t k = 0; k < n; ++k) to.set(k, remapComp(from.get(k)));
                       },
                       [&](Handle<SceneObject>* from) {
                           *std::get<Handle<SceneObject>*>(d) = remapObj(from->Get());
                       },
                       [&](std::vector<Handle<SceneObject>>* from) {
                           auto* to = std::get<std::vector<Handle<SceneObject>>*>(d);
                           to->clear();
                           // Null entries are added too, so the list keeps its length and order.
                           for (auto& h : *from) to->emplace_back(remapObj(h.Get()));
                       },
                       [&](auto* from) { *std::get<std::remove_pointer_t<decltype(from)>*>(d) = *from; },
                   },
                   s);
    }
}

SceneObject* Scene::CloneTree(const SceneObject& src, SceneObject* parent, CloneMap& map) {
    SceneObject* o = CreateObject(src.name, parent);
    o->tag = src.tag;
    // Set directly: SetActive would also call NoteSubtreeChanged on a half-built tree.
    o->active_ = src.active_;
    o->RefreshShown();
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    o->components_.reserve(src.components_.size());
    o->children_.reserve(src.children_.size());
    map.pairs.emplace_back(&src, o);
    for (auto& c : src.components_) {
        if (!c->Alive()) continue;
        ComponentKind& kind = c->Kind();
        auto* e = static_cast<const TypeRegistry::Entry*>(kind.registryEntry);
        if (!e) {
            // Looked up once per kind, then kept in registryEntry for later clones.
            e = TypeRegistry::Global().ByType(std::type_index(kind.Type()));
            if (!e) {
                std::fprintf(stderr,
                             "netful: cannot clone '%s': its component %s is not registered; register it "
                             "with its folder's types\n",
                             src.Path().c_str(), kind.Type().name());
                std::abort();
            }
            kind.registryEntry = e;
        }
        std::unique_ptr<Component> copy = e->create();
        copy->kind_ = &kind;
        copy->enabled = c->enabled;
        o->Attach(std::move(copy));
    }
    for (auto* child : src.children_)
        if (child->Alive()) CloneTree(*child, o, map);
    return o;
}

SceneObject* Scene::Clone(const SceneObject& original, SceneObject* parent) {
    if (!cloneScratch_) cloneScratch_ = std::make_unique<CloneScratch>();
    CloneMap& map = cloneScratch_->map;
    map.pairs.clear();
    map.sorted.clear();
    SceneObject* root = CloneTree(original, parent, map);
    // Up to 16 pairs are scanned; from 17 on, Find searches a sorted copy, and pairs itself stays
    // in creation order.
    if (map.pairs.size() > 16) {
        map.sorted = map.pairs;
        std::sort(map.sorted.begin(), map.sorted.end());
    }
    // Read after CloneTree, so only edits counted while copying fields go to ofClones: a count
    // going from 40 to 46 adds 6.
    const uint64_t edits = InterfaceEdits::count;
    // Fields wait until the whole tree exists, since a reference may point to an object cloned
    // later.
    CopyAllFields(map);
    InterfaceEdits::ofClones += InterfaceEdits::count - edits;
    return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* root = Clone(original, parent);
    AwakePending();
    return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    SceneObject* root = Clone(original, parent);
    // World placement, set before AwakePending so that whatever it runs finds the copy in place.
    root->SetPosition(position);
    root->SetRotation(rotation);
    AwakePending();
    return root;
}

void Scene::CopyAllFields(const CloneMap& map) {
    // Copies skip components already destroyed, so pair the rest in order.
    for (auto& [from, to] : map.pairs) {
        size_t k = 0;
        for (auto& c : from->components_) {
            if (!c->Alive()) continue;
            if (k < to->components_.size()) CopyFields(*c, *to->components_[k], map);
            ++k;
        }
    }
}

}  // namespace netful
