#pragma once
// What is drawn, kept between frames: every shown, enabled mesh renderer with its world matrix,
// in the scene's order of mesh renderers. A frame brings up to date only the renderers whose
// objects moved (the scene logs them once asked to); a renderer come or gone, a show or hide, a
// reparent or an edit of a watched value (`enabled`) lists them all again.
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
        const MeshRenderer* renderer;
        Mat4 world;
    };
    const std::vector<Item>& Items(Scene& scene);

private:
    void Rebuild(Scene& scene);
    struct Seen {
        uint64_t renderers = ~0ull, shown = ~0ull, reparent = ~0ull, edits = ~0ull;
        bool operator==(const Seen&) const = default;
    };
    Seen seen_;
    std::vector<Item> items_;
    std::vector<Handle<SceneObject>> moved_;
};

// The scene's draw list (kept by its presentation system), brought up to date.
const std::vector<DrawList::Item>& DrawItems(Scene& scene);

}  // namespace netful::present
