#pragma once
#include "platform/Physics.h"

namespace netful {

// An upright capsule that moves its object by a displacement and slides along solid colliders
// (enabled, shown, not triggers, of layers that meet its own, outside its own subtree). No
// gravity. It is itself a solid collider for trigger volumes, and the body of the colliders under
// it. A disabled mover neither moves nor touches anything.
class CharacterMover : public Collider {
public:
    CharacterMover() : Collider(Kind::Mover) {}
    Watched<float> radius = 0.5f;  // scaled by the larger of the world scale's X and Z
    Watched<float> height = 2.0f;  // end to end, caps included; scaled by the world scale's Y

    // Moves now (not at the next physics step). Returns true when it touched a solid collider.
    // Needs the scene's Physics service.
    bool Move(Vec3 displacement);
    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
};

}  // namespace netful
