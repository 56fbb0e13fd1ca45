#pragma once

namespace netful {

class FishManager;

// Makes tank `tank` hold its stored number of fish again (called at load, right after the
// tank's entry of the tank table is read).
void RebuildTankFish(FishManager& fm, int tank);

}  // namespace netful
