#pragma once
// The scene's components of one class in the order a depth-first walk of the scene meets them
// (parents before children, siblings in order), kept between frames and sorted again only when the
// list or a parent link changed.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Scene.h"

namespace netful::present {

struct WalkOrdered {
    uint64_t listVersion = ~0ull;
    uint64_t reparentVersion = ~0ull;
    const Scene* scene = nullptr;
    std::vector<Component*> items;
};

// Sibling indexes from the top down: comparing them orders objects as the walk meets them.
void WalkKey(const SceneObject& obj, std::vector<uint32_t>& key);
void SortInWalkOrder(std::vector<Component*>& items);

template <class T>
const std::vector<Component*>& InWalkOrder(Scene& scene, WalkOrdered& cache) {
    uint64_t version = scene.ComponentsVersion<T>();
    if (cache.scene != &scene || cache.listVersion != version ||
        cache.reparentVersion != scene.ReparentVersion()) {
        ComponentList<T> list = scene.ComponentsOf<T>();
        cache.items.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) cache.items.push_back(list[i]);
        SortInWalkOrder(cache.items);
        cache.scene = &scene;
        cache.listVersion = version;
        cache.reparentVersion = scene.ReparentVersion();
    }
    return cache.items;
}

}  // namespace netful::present
