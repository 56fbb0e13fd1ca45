#pragma once
#include <string>
#include <vector>

#include "fishing/FieldFish.h"
#include "fishing/SeaView.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

// The most fish one field lays: 200 x 200, several times what the island and its benchmarks use.
inline constexpr long long kMaxFieldFish = 40000;

class FishMovement;

// Fills the sea at the start: a grid of points over the fishing area with one randomly chosen
// fish template at each, facing a random heading. Fish taken out of the sea are replaced one at
// a time, out of sight, so a long game never empties it. Rare fish swim among them, never more
// than legendsToSpawn at once, each appearing at a grid point out of sight, and one taken is
// replaced legendRespawnTime later.
class FishSpawnManager : public Behaviour {
public:
    ~FishSpawnManager() override;

    std::vector<Handle<SceneObject>> itemsToPickFrom;        // fish templates, equally likely
    std::vector<Handle<SceneObject>> itemsToPickFromLegend;  // rare fish templates, equally likely
    int gridX = 0;                                           // points along world X
    int gridZ = 0;                                           // points along world Z
    float gridSpacingOffset = 1.0f;                          // units between neighbouring points
    Vec3 gridOrigin{0, 0, 0};                                // corner of the grid
    int totalItems = 0;                                      // fish spawned so far
    int totalItemsLegend = 0;                                // rare fish spawned so far
    int legendsToSpawn = 5;                                  // most rare fish in the sea at once
    float restockEvery = 5.0f;     // seconds between replacement fish while the sea is short of fish
    float legendRespawnTime = 60;  // seconds from a rare fish leaving the sea to its replacement
    // Seconds until each rare fish still owed to the sea may appear; one owed at 0 waits for a
    // grid point out of sight.
    std::vector<float> legendsDue;
    // Rare fish draw their chances from a sequence of their own, so that laying them leaves the
    // rest of the sea's (and the game's) chances as they would be without them.
    int legendSeed = 0;
    int legendDraws = 0;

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
    // A rare fish of a random rare template at the point, facing a random heading.
    SceneObject* PickAndSpawnLegend(Vec3 positionToSpawn, Random& random);
    // Wild fish swimming in the field now: not netted, not flying, not in the net; rare ones
    // are counted apart.
    int WildFishCount() const;
    int WildLegendCount() const;

    // What the field's fish test themselves against to know whether they are drawn.
    SeaView& View() { return view_; }
    // The field's fish and their places, for its steps.
    FieldFish& Fish() { return fish_; }
    // The field's fish nearest `here` (world) over the ground as `score` ranks them, through the
    // tiles; see FieldFish::Nearest.
    template <class Score>
    void NearestFish(Vec3 here, FieldFish::Pick& best, Score&& score) const {
        fish_.Nearest(Object().InverseTransformPoint(here), WorldPerLocal(), best, score);
    }

private:
    // Replaces a fish taken out of the sea, at a grid point off screen, every restockEvery s.
    Routine RestockRoutine();
    Vec3 GridPoint(int i, int j) const;
    // The least a distance over the ground in the field's space is stretched to in the world's;
    // 0 when the field is tilted, so that its flat distances say nothing of the world's.
    float WorldPerLocal() const;
    // A grid point out of sight, found within a few random tries, or false.
    bool UnseenGridPoint(Vec3& at, Random& random);
    // The rare fish's next sequence of chances.
    Random NextLegendRandom();
    // Owes the sea a rare fish for each that left it, and lays those due.
    void StepLegends();

    SeaView view_;
    FieldFish fish_;
    std::vector<FishMovement*> inView_;         // this step's fish to swim
    std::vector<Handle<SceneObject>> legends_;  // the rare fish laid and still wild
};

}  // namespace netful
