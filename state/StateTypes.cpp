#include "platform/Registry.h"
#include "rules/EconomyReader.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/SceneRules.h"
#include "state/Tags.h"
#include "state/TimeAway.h"

namespace netful {

void RegisterStateTypes(TypeRegistry& registry) {
    registry.Add<GameManager>("GameManager");
    registry.Add<FishManager>("FishManager");
    registry.Add<LevelManager>("LevelManager");
    registry.AddSceneCheck({"zone tags", CheckZoneTags});
    registry.AddBlock({kEconomyBlock, [](const std::string& text) {
                           Economy e;
                           std::string error;
                           return ReadEconomy(text, e, error) ? std::string() : error;
                       }});
    registry.AddSceneCheck({"economy agrees", CheckEconomyAgrees});
    registry.Add<TimeAway>("TimeAway");
}

}  // namespace netful
