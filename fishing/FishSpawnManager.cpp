#include "fishing/FishSpawnManager.h"

#include <algorithm>

#include "fishing/FishMovement.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kHabitatOffsetX = 4.0f;  // units the grid starts east of the habitat
constexpr int kHeadings = 360;           // whole degrees a fish may face
constexpr int kRestockTries = 8;         // grid points tried for one that is off screen
constexpr float kUnseenMargin = 3.0f;    // units: a new fish appears at least this far out of view
}  // namespace

FishSpawnManager::~FishSpawnManager() {
    GetScene().Unpublish(this);
}

void FishSpawnManager::Reflect(Fields& f) {
    f("itemsToPickFrom", itemsToPickFrom);
    f("itemsToPickFromLegend", itemsToPickFromLegend);
    f("gridX", gridX);
    f("gridZ", gridZ);
    f("gridSpacingOffset", gridSpacingOffset);
    f("gridOrigin", gridOrigin);
    f("totalItemsLegend", totalItemsLegend);
    f("legendsToSpawn", legendsToSpawn);
    f("restockEvery", restockEvery);
}

void FishSpawnManager::ReflectState(Fields& f) {
    f("totalItems", totalItems);
}

std::string FishSpawnManager::CheckDesign() const {
    if (itemsToPickFrom.empty()) return "field itemsToPickFrom: empty; name at least one fish template";
    for (size_t i = 0; i < itemsToPickFrom.size(); ++i) {
        if (!itemsToPickFrom[i])
            return "field itemsToPickFrom: entry " + std::to_string(i) + " is null; name a fish template";
        if (std::string e = WildFishDesignProblem(*itemsToPickFrom[i]); !e.empty())
            return "field itemsToPickFrom: entry " + std::to_string(i) + ": " + e;
    }
    // Refused at load rather than found out of memory: each fish is a few kilobytes of scene.
    long long fish = static_cast<long long>(std::max(gridX, 0)) * std::max(gridZ, 0);
    if (fish > kMaxFieldFish)
        return "fields gridX, gridZ: " + std::to_string(gridX) + " x " + std::to_string(gridZ) + " is " +
               std::to_string(fish) + " fish, more than the " + std::to_string(kMaxFieldFish) +
               " a field may hold; make the grid smaller";
    if (!(restockEvery > 0))
        return "field restockEvery: " + std::to_string(restockEvery) +
               "; replacement fish need a time between them, in seconds above 0";
    return {};
}

void FishSpawnManager::StartUp() {
    GetScene().Publish(this);
}

void FishSpawnManager::FirstFrame() {
    SpawnGrid();
    if (gridX > 0 && gridZ > 0) StartRoutine(RestockRoutine());
}

void FishSpawnManager::PhysicsStep() {
    // Only a drawn fish swims: one pass over the field's places picks out the fish in view, and
    // only those are visited (each still makes its own test).
    inView_.clear();
    fish_.InView(view_.SpaceOf(GetScene(), &Object()), &Object(), inView_);
    const size_t n = inView_.size();
    for (size_t i = 0; i < n; ++i) {
        // The fish and their objects lie apart in memory: ask for them a few ahead.
        if (i + 8 < n) __builtin_prefetch(inView_[i + 8]);
        if (i + 4 < n) __builtin_prefetch(&inView_[i + 4]->Object());
        if (inView_[i]->IsActiveAndEnabled()) inView_[i]->Swim();
    }
}

Vec3 FishSpawnManager::GridPoint(int i, int j) const {
    return Vec3{gridOrigin.x + gridSpacingOffset * static_cast<float>(i), gridOrigin.y,
                gridOrigin.z + gridSpacingOffset * static_cast<float>(j)};
}

int FishSpawnManager::WildFishCount() const {
    int n = 0;
    for (const SceneObject* fish : Object().Children()) {
        const FishMovement* move = fish->GetComponent<FishMovement>();
        const Collider* body = fish->GetComponent<Collider>();
        // A netted fish has its collider off until it leaves the sea with the landing.
        if (move && move->enabled && body && body->enabled && !fish->Destroying()) ++n;
    }
    return n;
}

Routine FishSpawnManager::RestockRoutine() {
    Scene& scene = GetScene();
    const int full = gridX * gridZ;
    while (true) {
        co_await Wait(restockEvery);
        if (WildFishCount() >= full) continue;
        // A fish popping up in view would look like a fault: only points out of sight take one.
        const SeaView::Space& space = view_.SpaceOf(scene, &Object());
        for (int attempt = 0; attempt < kRestockTries; ++attempt) {
            // Two statements: the order of a call's arguments is the compiler's choice.
            const int i = scene.GetRandom().Range(0, gridX);
            const int j = scene.GetRandom().Range(0, gridZ);
            Vec3 at = GridPoint(i, j);
            if (space.Sees(Object().InverseTransformPoint(at), kUnseenMargin)) continue;
            PickAndSpawn(at, Quat(1, 0, 0, 0));
            break;
        }
    }
}

void FishSpawnManager::SpawnGrid() {
    GameManager* gm = Instance<GameManager>();
    float habitatX = gm && gm->currentFishHabitat ? gm->currentFishHabitat->Position().x : 0.0f;
    gridOrigin.x += habitatX + kHabitatOffsetX;
    for (int i = 0; i < gridX; ++i)
        for (int j = 0; j < gridZ; ++j) PickAndSpawn(GridPoint(i, j), Quat(1, 0, 0, 0));
}

void FishSpawnManager::PickAndSpawn(Vec3 positionToSpawn, Quat rotationToSpawn) {
    Scene& scene = GetScene();
    int k = scene.GetRandom().Range(0, static_cast<int>(itemsToPickFrom.size()));
    SceneObject* fish =
        scene.Instantiate(*itemsToPickFrom[static_cast<size_t>(k)], positionToSpawn, rotationToSpawn);
    fish->SetParent(&Object(), true);
    int heading = scene.GetRandom().Range(0, kHeadings);
    fish->SetEulerAngles(Vec3{0, static_cast<float>(heading), 0});
    totalItems += 1;
}

}  // namespace netful
