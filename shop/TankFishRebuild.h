#pragma once
#include "platform/Math.h"

namespace netful {

class FishManager;
class SceneObject;

// Makes tank `tank` hold its stored number of fish again (called at load, right after the
// tank's entry of the tank table is read).
void RebuildTankFish(FishManager& fm, int tank);

// A clone of species `species`' fish template (or of its rare form's) at `position`, made into a
// tank fish: untagged (the catch cone leaves it alone), its wild swimming off, swimming in the
// tank instead, without its catch progress bar, its model at the tank's scale, and priced as its
// form sells.
SceneObject* CloneTankFish(FishManager& fm, int species, Vec3 position, bool rare = false);

}  // namespace netful
