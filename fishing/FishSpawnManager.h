#pragma once
#include <string>
#include <vector>

#include "fishing/FieldFish.h"
#include "fishing/SeaView.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

// The most fish one field lays: 200 x 200, several times what the island and its benchmarks use.
inline constexpr long long kMaxFieldFish = 40000;

class FishMovement;

// Fills the sea at the start: a grid of points over the fishing area with one randomly chosen
// fish template at each, facing a random heading. Fish taken out of the sea are replaced one at
// a time, out of sight, so a long game never empties it.
class FishSpawnManager : public Behaviour {
public:
    ~FishSpawnManager() override;

    std::vector<Handle<SceneObject>> itemsToPickFrom;        // fish templates, equally likely
    std::vector<Handle<SceneObject>> itemsToPickFromLegend;  // rare fish; not spawned
    int gridX = 0;                                           // points along world X
    int gridZ = 0;                                           // points along world Z
    float gridSpacingOffset = 1.0f;                          // units between neighbouring points
    Vec3 gridOrigin{0, 0, 0};                                // corner of the grid
    int totalItems = 0;                                      // fish spawned so far
    int totalItemsLegend = 0;
    int legendsToSpawn = 5;
    float restockEvery = 5.0f;  // seconds between replacement fish while the sea is short of fish

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    // Swims the field's fish that may be drawn; the rest hold still (all of them, while the field
    // is switched off).
    void PhysicsStep() override;

    void SpawnGrid();
    void PickAndSpawn(Vec3 positionToSpawn, Quat rotationToSpawn);
    // Wild fish swimming in the field now: not netted, not flying, not in the net.
    int WildFishCount() const;

    // What the field's fish test themselves against to know whether they are drawn.
    SeaView& View() { return view_; }
    // The field's fish and their places, for its steps.
    FieldFish& Fish() { return fish_; }

private:
    // Replaces a fish taken out of the sea, at a grid point off screen, every restockEvery s.
    Routine RestockRoutine();
    Vec3 GridPoint(int i, int j) const;

    SeaView view_;
    FieldFish fish_;
    std::vector<FishMovement*> inView_;  // this step's fish to swim
};

}  // namespace netful
