#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Render.h"

namespace netful {

// Swims a wild fish straight ahead while it is drawn, turns it back at the sea's borders, makes
// it flee when the catch cone scares it, and runs the net catch.
class FishMovement : public Behaviour {
public:
    float speed = 0;        // units per second, current
    float speedFlee = 0;    // units per second while fleeing
    float speedNormal = 0;  // units per second
    bool fleeing = false;
    float fleeRotateTime = 0;  // no behaviour reads it
    Handle<MeshRenderer> meshR;
    bool canFlip = false;  // no behaviour reads it
    bool canMove = false;
    bool caught = false;
    float randX = 0;  // landing point offset in the net, [-0.8, 0.8]
    float randZ = 0;

    void Reflect(Fields& f) override;
};

}  // namespace netful
