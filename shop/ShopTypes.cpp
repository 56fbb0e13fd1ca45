#include "platform/Registry.h"
#include "shop/BoardingChecks.h"
#include "shop/Cashier.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/DeliveryBoat.h"
#include "shop/FishMoveInTank.h"
#include "shop/PlayerCollision.h"
#include "shop/TankFishRebuild.h"
#include "shop/TankStats.h"
#include "shop/TimeAway.h"
#include "state/FishManager.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterShopTypes(TypeRegistry& registry) {
    registry.Add<PlayerCollision>("PlayerCollision");
    registry.Add<TankStats>("TankStats");
    registry.Add<FishMoveInTank>("FishMoveInTank");
    registry.Add<CustomerManager>("CustomerManager");
    registry.Add<CustomerController>("CustomerController");
    registry.Add<DeliveryBoat>("DeliveryBoat");
    registry.Add<Cashier>("Cashier");
    registry.Add<TimeAway>("TimeAway");
    registry.AddSceneCheck({"boarding places", CheckBoardingPlaces});
    // The tanks fill with their fish again as the launch reads their counts.
    FishManager::tankRebuild = &RebuildTankFish;
}

}  // namespace netful
