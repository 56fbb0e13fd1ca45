#pragma once
// The unloading zone by the tanks: standing in it, the trolley's fish fly, top first, into the
// tank of their kind, each sold to the market by SellAtMarket as it leaves; its coin lands on the
// coin label. The timing is the player's, shared with storing (a fish every 0.55 s).
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "shop/Zone.h"

namespace netful {

class TrolleyUnload : public Behaviour, public Zone {
public:
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;
    void PlayerLeaves(PlayerCollision& pc, Collider& zone) override;
    // One physics step of unloading: the top fish goes once the timer is due.
    void Step(PlayerCollision& pc);

private:
    void ArriveAtTank(Handle<SceneObject> fish, int level);
    void PayForTrolleyFish(Handle<SceneObject> popup);
};

}  // namespace netful
