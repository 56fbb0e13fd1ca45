#pragma once
// The purchase pads, each on its pad's object: standing on one, once the player has waited the
// pad's moment, pays a step a physics step until what it sells is bought.
#include "platform/Behaviour.h"
#include "shop/Zone.h"

namespace netful {

class SceneObject;

// A tank's pad: PayIntoTank for the tank it stands in. Bought, the tank is built, the player
// steps out onto its stock pad and, on the first map, the next tank goes on sale.
class TankPad : public Behaviour, public Zone {
public:
    bool IsPad() const override { return true; }
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;

private:
    void Build(PlayerCollision& pc, SceneObject& pad, int tank);
};

// The land's pad: PayForLand. Bought, the second wall comes down and the pad goes.
class LandPad : public Behaviour, public Zone {
public:
    bool IsPad() const override { return true; }
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;
};

// The delivery boat's pad: its PayAtPad (PayForDeliveryBoat).
class DeliveryBoatPad : public Behaviour, public Zone {
public:
    bool IsPad() const override { return true; }
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;
};

// The cashier's pad: its PayAtPad.
class CashierPad : public Behaviour, public Zone {
public:
    bool IsPad() const override { return true; }
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;
};

}  // namespace netful
