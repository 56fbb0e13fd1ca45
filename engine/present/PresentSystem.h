#pragma once
// The presentation system: lays out the interface and hands out input at the start of each
// frame, and advances animators and particle effects before the frame is drawn.
#include <cstdint>
#include <vector>

#include "engine/present/WalkOrder.h"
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
    WalkOrdered cameraOrder, joystickOrder, canvasOrder;
    // Rectangles and screen canvases, parents before children, each with its rectangle and its
    // canvas (found when the order is made: both lists change version when one comes or goes),
    // and where its parent stands in the order (-1: not in it).
    struct LayoutOrder {
        uint64_t rects = ~0ull, canvases = ~0ull, reparent = ~0ull;
        std::vector<SceneObject*> objects;
        std::vector<RectTransform*> rect;
        std::vector<Canvas*> canvas;
        std::vector<int32_t> parent;
        std::vector<Rect> laid;  // each one's rectangle in its own space, this pass
    };
    LayoutOrder layout;
};

// The system's kept orders, or fresh ones for a scene without the system.
WalkOrdered& CameraOrder(Scene& scene, WalkOrdered& fallback);

// The cameras that draw this frame (found once per frame and again when cameras come or go; a
// camera destroyed meanwhile reads as empty).
const std::vector<Handle<Camera>>& FrameCameras(Scene& scene);

}  // namespace netful::present
