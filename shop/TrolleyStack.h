#pragma once
namespace netful {

class FishManager;
class GameManager;
class SceneObject;

// Makes the trolley fish of species `fishID` (counted from 1), or of its rare form, on top of the
// trolley's stack: a still clone, shrunk to half, its collider off, parented to the trolley and
// counted there.
SceneObject* StackTrolleyFish(GameManager& gm, FishManager& fm, int fishID, bool rare = false);
// A trolley fish's species (counted from 0), or -1; and whether it is the rare form.
int SpeciesOf(const SceneObject& fish);
bool IsRare(const SceneObject& fish);

}  // namespace netful
