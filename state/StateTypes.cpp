#include "platform/Registry.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/TimeAway.h"

namespace netful {

void RegisterStateTypes(TypeRegistry& registry) {
    registry.Add<GameManager>("GameManager");
    registry.Add<FishManager>("FishManager");
    registry.Add<LevelManager>("LevelManager");
    registry.Add<TimeAway>("TimeAway");
}

}  // namespace netful
