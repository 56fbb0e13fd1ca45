#pragma once
// A tank's stock pad (or the grill's): standing at it, the carried fish of the tank's species go
// into the tank one at a time, each by StockTank, a rare one first, until none is left or the
// tank is full. The timing is the player's (PlayerCollision::StoreFish, a physics step at a time).
#include "platform/Behaviour.h"
#include "shop/Zone.h"

namespace netful {

class SceneObject;

class TankStock : public Behaviour, public Zone {
public:
    bool grill = false;  // the grill's pad: the fish set aside for it, not the carried ones

    void Reflect(Fields& f) override;
    void PlayerEnters(PlayerCollision& pc, Collider& zone) override;
    void PlayerLeaves(PlayerCollision& pc, Collider& zone) override;
    // One physics step of the player's storing: a fish goes in once the timer is due.
    static void Step(PlayerCollision& pc);

private:
    // Starts storing from `volume` into tank `t` when the tank has room and `stock` is at least 1.
    void StartStoring(PlayerCollision& pc, SceneObject& volume, int t, int stock);
};

}  // namespace netful
