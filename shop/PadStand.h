#pragma once
// A pad takes coins only from a player who stands on it: on the pad as drawn (not the edge of its
// volume, which the player's body reaches from beside it), and still, for a moment. A walk across
// a pad or past it takes nothing.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace netful {

class PadStand {
public:
    // One physics step of the player, feet at `feet`, inside the pad's `volume`; true once they
    // have stood still on its footprint for `dwell` seconds, and on every step after that.
    bool Step(SceneObject& volume, Vec3 feet, float dt, float dwell);
    // The player left the pad's `volume`: the next visit starts from nothing.
    void Leave(const SceneObject& volume);
    // The pad stood on now (its footprint, not only its volume), or none.
    SceneObject* Pad() const { return on ? pad.Get() : nullptr; }
    // How much of the wait has passed, 0 to 1.
    float Fill(float dwell) const { return dwell > 0 ? Clamp01(stood / dwell) : 1.0f; }

    Handle<SceneObject> pad;  // the pad whose volume the player is in
    Vec3 last{0, 0, 0};       // the feet at the last step
    float stood = 0;          // seconds still on the footprint
    bool on = false;          // on the footprint at the last step
};

// Whether `feet` stand on the pad's footprint: inside its box collider seen from above (a pad
// with no box has none).
bool OnFootprint(const SceneObject& pad, Vec3 feet);

}  // namespace netful
