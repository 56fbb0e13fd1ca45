#pragma once
// What holds of every game play can leave, as a function of the state.
#include <string>
#include <vector>

#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

struct Fault {
    std::string key;      // which invariant, and where: the same fault keeps its key
    std::string message;  // names the game's fields
};

std::vector<Fault> Invariants(const GameState& state, const Rules& rules);

}  // namespace netful
