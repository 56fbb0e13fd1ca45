#pragma once
#include <string>

namespace netful {

class Scene;

// A stored game that play could not have produced (a level above the tanks owned, a boat that
// does not exist, negative coins, more fish carried than the boat holds...) is brought to the
// nearest one it could, before any behaviour restores from it: each repaired value is written
// back, so the store and the game agree from the first frame, and the changes are told in one
// line. A value lost on its own is read from what the rest of the save proves, and a repaired
// save needs no further repair. Returns that line, or "" when the save was sound. Needs the
// scene's managers published.
std::string RepairSave(Scene& scene);

// RepairSave, once per scene: every first-frame call that restores progress calls it first, so
// whichever of them runs first repairs the save for all.
void RepairSaveOnce(Scene& scene);

// The most fish the boat in use carries: a boat chosen at the station carries more than the
// designed one.
int CarriedLimit(const Scene& scene);

}  // namespace netful
