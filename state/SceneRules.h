#pragma once
// The rules and the game state as the scene holds them today, spread over the managers' fields:
// read into the rules' plain values, so that the checks and the repair ask the rules.
#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

class Scene;

// The species table and the economy as the scene's design gives them. The design prices and the
// carried limit are overwritten by what a launch restores and by the boat chosen, so these are
// the design's only until the first frame: DesignRules keeps them from then.
Rules ReadRules(const Scene& scene);
// The rules read before the launch restored anything (kept by the launch's repair), or read now
// when the scene has no game state.
Rules DesignRules(const Scene& scene);
// The game as the managers hold it now, values unchecked.
GameState ReadGameState(const Scene& scene);

}  // namespace netful
