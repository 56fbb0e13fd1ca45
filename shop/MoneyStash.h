#pragma once
// The money stash, where the notes of a sale wait: stepping in, they fly to the player and the
// coin label counts them up (PlayerCollision::CollectNotes).
#include "platform/Behaviour.h"
#include "shop/Zone.h"

namespace netful {

class MoneyStash : public Behaviour, public Zone {
public:
    void PlayerEnters(PlayerCollision& pc, Collider& zone) override;
    void PlayerLeaves(PlayerCollision& pc, Collider& zone) override;
};

}  // namespace netful
