#pragma once
// The rules and the game state as the scene's parts hold them in their fields, read into the
// rules' plain values, so that the session, the checks and the repair ask the rules.
#include <vector>

#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

class Scene;
class ScenePart;

// The species table and the economy as the scene's design gives them. The design prices and the
// carried limit are overwritten by what a launch restores and by the boat chosen, so these are
// the design's only until the first frame: DesignRules keeps them from then.
Rules ReadRules(const Scene& scene);
// The economy block of the scene file read into `out`; false when the scene has none (a small
// scene that leaves the economy to its behaviours' fields).
bool SceneEconomy(const Scene& scene, Economy& out);
// One line for every part's design field that holds a value of the economy block differently,
// naming both ("/FishManager: field rarePriceFactor: 4, but ..."). Run at load, while the
// fields still hold their design values; empty when they agree or there is no block.
std::string CheckEconomyAgrees(const Scene& scene);
// The rules read before the launch restored anything (kept by the launch's repair), or read now
// when the scene has no game state.
Rules DesignRules(const Scene& scene);
// The game as the parts hold it now, values unchecked.
GameState ReadGameState(const Scene& scene);
GameState ReadGameState(const Scene& scene, const std::vector<ScenePart*>& parts);
// The parts' fields take the state's values, within the tables each already holds; the values
// derived from it (the carried count, the level, the carried limit) are written when what they
// derive from changed since `was`, the state the fields were read as. Stores nothing.
void WriteGameState(const std::vector<ScenePart*>& parts, const GameState& was, const GameState& now,
                    const Rules& rules);

}  // namespace netful
