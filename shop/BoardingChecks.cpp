/*
 * Checks the game manager's references that boarding and landing use, and returns the problems
 * found as one text. A scene without a game manager, or without a player who boards, has nothing
 * to check and gives an empty text.
 */
#include "shop/BoardingChecks.h"

#include "platform/DesignCheck.h"
#include "platform/Scene.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/ScenePart.h"

namespace netful {

std::string CheckBoardingPlaces(const Scene& scene) {
    const GameManager* game = FindInScene<GameManager>(scene, true);
    if (!game || !FindInScene<PlayerCollision>(scene)) return "";
    const GameManager& gm = *game;
    DesignProblems p;
    p.Add(NeedObject(gm, "boatObject", gm.boatObject, "boarding puts the player in it"));
    // A boat object can be set and still have no seat. The null test comes first because
    // ChildCount and Path are read through the handle.
    if (gm.boatObject && gm.boatObject->ChildCount() == 0)
        p.Add("field boatObject: " + gm.boatObject->Path() +
              " has no children; the player sits in its first child: add one");
    p.Add(NeedObject(gm, "boatSitPosition", gm.boatSitPosition, "boarding moves the player to it"));
    p.Add(NeedObject(gm, "boatStopPosition", gm.boatStopPosition, "landing moves the player to it"));
    p.Add(NeedObject(gm, "boatWaitPos", gm.boatWaitPos, "the boat sails back to it after landing"));
    p.Add(NeedObject(gm, "trolleyPos", gm.trolleyPos, "landing, and a launch with fish carried, stack the catch on it"));
    p.Add(NeedObjects(gm, "boatColliders", gm.boatColliders, 1, "boarding shows the water collider of the boat in use"));
    p.Add(NeedObjects(gm, "boatVisuals", gm.boatVisuals, 1, "one model per boat kind"));
    return AsLinesOf(gm, "GameManager", p.Text());
}

}  // namespace netful
