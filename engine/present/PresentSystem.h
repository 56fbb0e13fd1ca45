#pragma once
// The presentation system: lays out the interface and hands out input at the start of each
// frame, and advances animators and particle effects before the frame is drawn.
#include <cstdint>
#include <vector>

#include "platform/Camera.h"
#include "platform/Handle.h"
#include "platform/Scene.h"

namespace netful::present {

class PresentSystem : public System {
public:
    void BeginFrame(Scene& scene) override;
    void Render(Scene& scene) override;

    struct CameraCache {
        int64_t frame = -1;
        size_t objects = 0;
        std::vector<Handle<Camera>> list;
    };
    CameraCache cameras;
    Handle<Camera> mainCamera;
};

// The cameras that draw this frame (found once per frame and again when objects come or go; a
// camera destroyed meanwhile reads as empty).
const std::vector<Handle<Camera>>& FrameCameras(Scene& scene);

}  // namespace netful::present
