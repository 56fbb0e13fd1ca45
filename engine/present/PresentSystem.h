#pragma once
// The presentation system: lays out the interface and hands out input at the start of each
// frame, and advances animators and particle effects before the frame is drawn.
#include <cstdint>
#include <vector>

#include "engine/present/DrawList.h"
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
    // Rectangles and screen canvases, parents before children, each with its rectangle and its
    // canvas (found when the order is made: both lists change version when one comes or goes),
    // and where its parent stands in the order (-1: not in it). Made again when one comes or goes
    // or changes parent.
    struct LayoutOrder {
        uint64_t rects = ~0ull, canvases = ~0ull, reparent = ~0ull;
        std::vector<SceneObject*> objects;
        std::vector<RectTransform*> rect;
        std::vector<Canvas*> canvas;
        std::vector<int32_t> parent;
        std::vector<const SceneObject*> parentObject;  // each one's parent when the order was made
        std::vector<Rect> laid;                        // each one's rectangle in its own space, this pass
        // What the last pass was given besides the order and the transforms: the interface's
        // watched values and the screen. A change of either lays out everything again;
        // otherwise a pass lays out only the rectangles whose transforms were set (the scene
        // logs them) and those it changed itself last time (rounding may settle a step later).
        // With none of that, no pass is run.
        struct Seen {
            uint64_t edits = 0;
            Vec2 screen{0}, insetLow{0}, insetHigh{0};
            bool operator==(const Seen&) const = default;
        };
        Seen seen;
        std::vector<uint8_t> dirty;   // by place in the order
        std::vector<uint32_t> todo;   // the places of the dirty, in no order
        std::vector<uint8_t> screen;  // each one's canvas in screen mode, when the order was made
        // The order before it was made again, while the kept are matched to their old places.
        struct Was {
            std::vector<SceneObject*> objects;
            std::vector<RectTransform*> rect;
            std::vector<int32_t> parent;
            std::vector<uint8_t> screen;
            std::vector<Rect> laid;
            std::vector<uint8_t> dirty;
        };
        Was was;
        bool pending = true;  // some are dirty
        std::vector<Handle<SceneObject>> placed;
        uint64_t passes = 0, laidOut = 0;  // passes run and objects laid out in them (for tests)
    };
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
