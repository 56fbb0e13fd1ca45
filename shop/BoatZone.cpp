/*
 * Either zone moves the player between shore and boat: inBoat decides, not which zone was entered.
 */
#include "shop/BoatZone.h"

#include "platform/Physics.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"

namespace netful {

void BoatZone::PlayerEnters(PlayerCollision& pc, Collider& zone) {
    if (pc.gm->inBoat)
        pc.LeaveBoat(zone.Object());
    else
        pc.BoardBoat(zone.Object());
}

}  // namespace netful
