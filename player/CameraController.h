#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

// Trails the camera behind a target at a fixed offset, covering a fixed share of the remaining
// distance every rendered frame; flies to a new target while the player is frozen.
class CameraController : public Behaviour {
public:

    ~CameraController() override;

    Handle<SceneObject> _target;  // the player on foot, the boat aboard
    bool cantFollow = false;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    void StartUp() override;
    void LateFrameStep() override;

    Routine TransitionRoutine(Handle<SceneObject> target);

private:
    float _smoothedSpeed = 0.125f;  // share of the remaining distance per frame, used clamped to [0, 1]
    Vec3 _offset{0, 0, 0};          // units, camera position minus target position, world axes
};

}  // namespace netful
