#include "state/TankFishRebuild.h"

#include "state/FishManager.h"

namespace netful {

void RebuildTankFish(FishManager&, int) {}

}  // namespace netful
