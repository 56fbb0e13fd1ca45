#pragma once
// The presentation system: lays out the interface and hands out input at the start of each
// frame, and advances animators and particle effects before the frame is drawn.
#include <cstdint>
#include <vector>

#include "engine/present/DrawList.h"
#include "engine/present/LayoutOrder.h"
#include "engine/present/WalkOrder.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Handle.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace netful::present {

class PresentSystem : public System {
public:
    void BeginFrame(Scene& scene) override;
    void Render(Scene& scene) override;
    void OnDestroying(SceneObject& obj) override { layout.Forget(obj); }
    void OnDestroyingComponent(Component& c) override { layout.Forget(c); }

    struct CameraCache {
        int64_t frame = -1;
        uint64_t version = ~0ull;
        std::vector<Handle<Camera>> list;
    };
    CameraCache cameras;
    Handle<Camera> mainCamera;
    // Kept in walk order between frames (see WalkOrder.h).
    WalkOrdered cameraOrder, joystickOrder;
    // Only the canvases in screen mode (a field's fish each have a world canvas): also sorted
    // again when a mode may have changed.
    WalkOrdered screenCanvasOrder;
    uint64_t screenCanvasEdits = ~0ull;
    // Rectangles and screen canvases in the order the layout visits them (see LayoutOrder.h).
    LayoutOrder layout;

    // The animators' clock, and what the last look at every animator saw of the scene: while
    // none of it changes, no animator can have started, stopped, changed speed or lines.
    AnimatorClock animatorClock;
    struct AnimatorLook {
        uint64_t edits = ~0ull, shown = ~0ull, reparent = ~0ull, animators = ~0ull;
    };
    AnimatorLook animatorLook;
    DrawList drawList;

private:
    void RunAnimators(Scene& scene, float dt);
    void Look(Animator& a, float dt);
};

// The system's kept orders, or fresh ones for a scene without the system.
WalkOrdered& CameraOrder(Scene& scene, WalkOrdered& fallback);

// The cameras that draw this frame (found once per frame and again when cameras come or go; a
// camera destroyed meanwhile reads as empty).
const std::vector<Handle<Camera>>& FrameCameras(Scene& scene);

}  // namespace netful::present
