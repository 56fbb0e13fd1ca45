#include "platform/Registry.h"
#include "shop/PlayerCollision.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterShopTypes(TypeRegistry& registry) {
    registry.Add<PlayerCollision>("PlayerCollision");
}

}  // namespace netful
