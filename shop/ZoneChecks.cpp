/*
 * Looks a scene over and returns its problems as text, empty when there are none.
 * CheckZoneBehaviours walks the object tree and holds each tag against kZones; CheckBoardingPlaces
 * holds the game manager's boat fields against what boarding and landing use. Both go on past the
 * first problem, so one run reports them together.
 */
#include "shop/ZoneChecks.h"

#include <string>
#include <vector>

#include "platform/DesignCheck.h"
#include "platform/Scene.h"
#include "shop/BoatZone.h"
#include "shop/Counter.h"
#include "shop/MoneyStash.h"
#include "shop/Pads.h"
#include "shop/PlayerCollision.h"
#include "shop/TankStock.h"
#include "shop/TrolleyUnload.h"
#include "state/GameManager.h"
#include "state/ScenePart.h"
#include "state/Tags.h"

namespace netful {

namespace {

struct ZoneKind {
    std::string_view tag;
    const char* behaviour;
    bool (*carries)(const SceneObject&);
};

template <class T>
bool Carries(const SceneObject& o) {
    return o.GetComponent<T>() != nullptr;
}

// Two tags may share a behaviour, as both store areas do with TankStock. A new kind of zone needs
// a row here, or its missing behaviour goes unreported.
const ZoneKind kZones[] = {
    {tags::kBoatZone, "BoatZone", Carries<BoatZone>},
    {tags::kTankStoreArea, "TankStock", Carries<TankStock>},
    {tags::kBbqStoreArea, "TankStock", Carries<TankStock>},
    {tags::kFishStoreArea, "TrolleyUnload", Carries<TrolleyUnload>},
    {tags::kTankSpawnArea, "TankPad", Carries<TankPad>},
    {tags::kLandExpandArea, "LandPad", Carries<LandPad>},
    {tags::kDeliveryBoatPad, "DeliveryBoatPad", Carries<DeliveryBoatPad>},
    {tags::kCashierPad, "CashierPad", Carries<CashierPad>},
    {tags::kFishSellArea, "Counter", Carries<Counter>},
    {tags::kMoneyStash, "MoneyStash", Carries<MoneyStash>},
};

}  // namespace

std::string CheckZoneBehaviours(const Scene& scene) {
    std::string out;
    // Depth first with an explicit stack, filled in reverse so objects come out in scene order:
    // with roots A and B, where A has children C and D, the visits go A, C, D, B.
    std::vector<const SceneObject*> open(scene.Roots().rbegin(), scene.Roots().rend());
    while (!open.empty()) {
        const SceneObject* o = open.back();
        open.pop_back();
        for (const ZoneKind& z : kZones)
            if (o->tag == z.tag && !z.carries(*o)) {
                if (!out.empty()) out += '\n';
                out += o->Path() + ": the " + std::string(z.tag) + " zone has no " + z.behaviour +
                       "; standing in it would do nothing: add one";
            }
        open.insert(open.end(), o->Children().rbegin(), o->Children().rend());
    }
    return out;
}

std::string CheckBoardingPlaces(const Scene& scene) {
    const GameManager* game = FindInScene<GameManager>(scene, true);
    // A scene without a game manager or a boarding player has nothing to check, which counts as no
    // problem.
    if (!game || !FindInScene<PlayerCollision>(scene)) return "";
    const GameManager& gm = *game;
    DesignProblems p;
    p.Add(NeedObject(gm, "boatObject", gm.boatObject, "boarding puts the player in it"));
    // A missing boatObject is left to the line above; this one speaks only when there is a boat to
    // ask for its children.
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
