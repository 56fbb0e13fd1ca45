/*
 * Registers the station's type by name and adds the check of its boat lists.
 */
#include "boat/ShipUpgrade.h"
#include "platform/Registry.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterBoatTypes(TypeRegistry& registry) {
    registry.Add<ShipUpgrade>("ShipUpgrade");
    registry.AddSceneCheck({"station lists", CheckStationLists});
}

}  // namespace netful
