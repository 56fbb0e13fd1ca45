/*
 * Adds the boat station's component to the caller's type registry by name.
 */
#include "boat/ShipUpgrade.h"
#include "platform/Registry.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterBoatTypes(TypeRegistry& registry) {
    registry.Add<ShipUpgrade>("ShipUpgrade");
}

}  // namespace netful
