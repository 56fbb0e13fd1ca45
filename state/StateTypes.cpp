/*
 * Puts four state classes into the caller's registry under their names, and adds two scene checks
 * and a check of the economy block's text.
 */
#include "platform/Registry.h"
#include "rules/EconomyReader.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/SceneRules.h"
#include "state/Tags.h"

namespace netful {

void RegisterStateTypes(TypeRegistry& registry) {
    registry.Add<GameManager>("GameManager");
    registry.Add<FishManager>("FishManager");
    registry.Add<LevelManager>("LevelManager");
    registry.Add<FishStats>("FishStats");
    registry.AddSceneCheck({"zone tags", CheckZoneTags});
    registry.AddBlock({kEconomyBlock, [](const std::string& text) {
                           // The parsed Economy is dropped: only the verdict counts, an empty
                           // string for accepted text and ReadEconomy's error otherwise.
                           Economy e;
                           std::string error;
                           return ReadEconomy(text, e, error) ? std::string() : error;
                       }});
    registry.AddSceneCheck({"economy agrees", CheckEconomyAgrees});
}

}  // namespace netful
