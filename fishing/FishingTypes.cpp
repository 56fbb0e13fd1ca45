/*
 * Adds the three fishing components to the caller's type registry, each under a name spelled
 * exactly like its class.
 */
#include "fishing/Collector.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Registry.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterFishingTypes(TypeRegistry& registry) {
    registry.Add<FishMovement>("FishMovement");
    registry.Add<FishSpawnManager>("FishSpawnManager");
    registry.Add<Collector>("Collector");
}

}  // namespace netful
