#pragma once
// What is drawn, kept between frames: every shown, enabled mesh renderer with its world matrix
// and the outline it is drawn with, and every shown, enabled sprite and particle effect, each in
// the order a depth-first walk of the scene meets them (the order draws are made in, so a
// picture does not depend on how the list was kept). A frame brings up to date only the
// renderers whose objects moved (the scene logs them once asked to); a renderer, sprite, effect
// or outline come or gone, a show or hide, a reparent or an edit of a watched value (`enabled`)
// lists them all again.
#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace netful::present {

class DrawList {
public:
    struct Item {
        MeshRenderer* renderer;
        Mat4 world;
        // The nearest enabled outline on its object or above it, as the walk finds it, or null.
        const Outline* outline = nullptr;
    };
    const std::vector<Item>& Items(Scene& scene);
    // The sprites and particle effects, as of the last Items.
    const std::vector<Component*>& Billboards() const { return billboards_; }

private:
    void Rebuild(Scene& scene);
    struct Seen {
        uint64_t renderers = ~0ull, sprites = ~0ull, effects = ~0ull, outlines = ~0ull, shown = ~0ull,
                 reparent = ~0ull, edits = ~0ull;
        bool operator==(const Seen&) const = default;
    };
    Seen seen_;
    std::vector<Item> items_;
    std::vector<Component*> billboards_;
    std::vector<Handle<SceneObject>> moved_;
};

// The scene's draw list (kept by its presentation system), brought up to date.
const std::vector<DrawList::Item>& DrawItems(Scene& scene);
// Its sprites and particle effects, brought up to date with it.
const std::vector<Component*>& DrawBillboards(Scene& scene);

}  // namespace netful::present
