#include "player/LookatCamera.h"

#include "platform/Camera.h"
#include "platform/Scene.h"

namespace netful {

// Turns its object toward the main camera every frame, and does nothing without one.
void LookatCamera::FrameStep() {
    if (Camera* cam = MainCamera(GetScene())) Object().LookAt(cam->Object().Position(), Up());
}

}  // namespace netful
