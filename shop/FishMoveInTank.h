#pragma once
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace netful {

// Swims a tank fish straight ahead and turns it back at the tank's inner walls, at most once a
// second. A wall met within that second is swum into; a fish still in it, heading out, when it may
// turn again heads back to the tank's middle (the wall's parent), so no timing lets it through.
class FishMoveInTank : public Behaviour {
public:
    float speed = 0.35f;  // units per second
    bool canFlip = false;
    bool inTank = false;  // nothing reads it
    Vec3 targetPos{0, 0, 0};

    void FirstFrame() override;
    void PhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    void Turn(float yaw);
    Routine FlipRoutine();
};

}  // namespace netful
