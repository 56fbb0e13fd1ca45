#pragma once
// The people, posed in code frame by frame: the player (standing, running, jumping, seated in the
// boat, swimming) and the customers (standing and walking).
#include <vector>

#include "art/ClipFrames.h"

namespace netful {

std::vector<ClipFrames> PlayerClips();
std::vector<ClipFrames> CustomerClips();
std::vector<ClipFrames> CashierClips();

}  // namespace netful
