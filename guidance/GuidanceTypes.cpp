/*
 * Makes the guidance behaviours known to the registry under the string names given here.
 */
#include "guidance/Guidance.h"
#include "guidance/SightLine.h"
#include "platform/Registry.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterGuidanceTypes(TypeRegistry& registry) {
    registry.Add<Guidance>("Guidance");
    registry.Add<SightLine>("SightLine");
}

}  // namespace netful
