/*
 * Makes the shop known to the rest of the program: its behaviours by name in the registry, its
 * scene checks, and the function that refills the tanks. That last one is a static pointer on
 * FishManager, through which the launch reaches RebuildTankFish.
 */
#include "platform/Registry.h"
#include "shop/BoatZone.h"
#include "shop/Cashier.h"
#include "shop/Counter.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/DeliveryBoat.h"
#include "shop/FishMoveInTank.h"
#include "shop/MoneyStash.h"
#include "shop/Pads.h"
#include "shop/PlayerCollision.h"
#include "shop/TankFishRebuild.h"
#include "shop/TankStats.h"
#include "shop/TankStock.h"
#include "shop/TimeAway.h"
#include "shop/TripPad.h"
#include "shop/TrolleyUnload.h"
#include "shop/ZoneChecks.h"
#include "state/FishManager.h"
#include "state/GameTypes.h"

namespace netful {

// PlayerCollision finds a zone through its Zone base at run time, so a further zone type is added
// to this list without a change there.
void RegisterShopTypes(TypeRegistry& registry) {
    registry.Add<PlayerCollision>("PlayerCollision");
    // The zones, each on its volume's object.
    registry.Add<TankPad>("TankPad");
    registry.Add<LandPad>("LandPad");
    registry.Add<DeliveryBoatPad>("DeliveryBoatPad");
    registry.Add<CashierPad>("CashierPad");
    registry.Add<TankStock>("TankStock");
    registry.Add<TrolleyUnload>("TrolleyUnload");
    registry.Add<Counter>("Counter");
    registry.Add<MoneyStash>("MoneyStash");
    registry.Add<BoatZone>("BoatZone");
    registry.Add<TripPad>("TripPad");
    registry.Add<TripDock>("TripDock");
    registry.Add<TankStats>("TankStats");
    registry.Add<FishMoveInTank>("FishMoveInTank");
    registry.Add<CustomerManager>("CustomerManager");
    registry.Add<CustomerController>("CustomerController");
    registry.Add<DeliveryBoat>("DeliveryBoat");
    registry.Add<Cashier>("Cashier");
    registry.Add<TimeAway>("TimeAway");
    // Each check is given as a label and a function, handed over here without being run.
    registry.AddSceneCheck({"boarding places", CheckBoardingPlaces});
    registry.AddSceneCheck({"zone behaviours", CheckZoneBehaviours});
    // The tanks fill with their fish again as the launch reads their counts.
    FishManager::tankRebuild = &RebuildTankFish;
}

}  // namespace netful
