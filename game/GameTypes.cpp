/*
 * Runs each area's registration function on one registry, state first, so a caller like the scene
 * fuzzer passes a single function.
 */
#include "state/GameTypes.h"

namespace netful {

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterStateTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterFishingTypes(registry);
    RegisterShopTypes(registry);
    RegisterBoatTypes(registry);
    RegisterPresentationTypes(registry);
    RegisterGuidanceTypes(registry);
}

}  // namespace netful
