/*
 * Sorts components into depth-first scene order by giving each a key of sibling indexes, from the
 * root down, and comparing the keys as vectors. A parent's key is a prefix of its child's and so
 * sorts first: {0}, then {0, 2}, then {1}.
 */
#include "engine/present/WalkOrder.h"

#include <utility>

namespace netful::present {

void WalkKey(const SceneObject& obj, std::vector<uint32_t>& key) {
    key.clear();
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        // A root has no parent, so its index comes from the scene's list of roots.
        const auto& siblings = o->Parent() ? o->Parent()->Children() : o->GetScene().Roots();
        auto at = std::find(siblings.begin(), siblings.end(), o);
        key.push_back(static_cast<uint32_t>(at - siblings.begin()));
    }
    // The climb collects indexes from the object upwards, but the comparison must start at the
    // root.
    std::reverse(key.begin(), key.end());
}

void SortInWalkOrder(std::vector<Component*>& items) {
    if (items.size() < 2) return;
    std::vector<std::pair<std::vector<uint32_t>, size_t>> keyed(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        WalkKey(items[i]->Object(), keyed[i].first);
        keyed[i].second = i;  // components of one object keep their order
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<Component*> sorted;
    sorted.reserve(items.size());
    for (auto& k : keyed) sorted.push_back(items[k.second]);
    items.swap(sorted);
}

}  // namespace netful::present
