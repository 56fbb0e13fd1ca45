#pragma once
// The boat's zones at the dock: walking into the land-side one boards the boat, sailing into the
// water-side one lands (PlayerCollision::BoardBoat and LeaveBoat).
#include "platform/Behaviour.h"
#include "shop/Zone.h"

namespace netful {

class BoatZone : public Behaviour, public Zone {
public:
    void PlayerEnters(PlayerCollision& pc, Collider& zone) override;
};

}  // namespace netful
