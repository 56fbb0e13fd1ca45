#include "fishing/FishSpawnManager.h"

#include "fishing/FishMovement.h"
#include "platform/Scene.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kHabitatOffsetX = 4.0f;  // units the grid starts east of the habitat
constexpr int kHeadings = 360;           // whole degrees a fish may face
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
}

std::string FishSpawnManager::CheckDesign() const {
    if (itemsToPickFrom.empty()) return "field itemsToPickFrom: empty; name at least one fish template";
    for (size_t i = 0; i < itemsToPickFrom.size(); ++i) {
        if (!itemsToPickFrom[i])
            return "field itemsToPickFrom: entry " + std::to_string(i) + " is null; name a fish template";
        if (std::string e = WildFishDesignProblem(*itemsToPickFrom[i]); !e.empty())
            return "field itemsToPickFrom: entry " + std::to_string(i) + ": " + e;
    }
    return {};
}

void FishSpawnManager::StartUp() {
    GetScene().Publish(this);
}

void FishSpawnManager::FirstFrame() {
    SpawnGrid();
}

void FishSpawnManager::SpawnGrid() {
    GameManager* gm = Instance<GameManager>();
    float habitatX = gm && gm->currentFishHabitat ? gm->currentFishHabitat->Position().x : 0.0f;
    gridOrigin.x += habitatX + kHabitatOffsetX;
    for (int i = 0; i < gridX; ++i)
        for (int j = 0; j < gridZ; ++j)
            PickAndSpawn(Vec3{gridOrigin.x + gridSpacingOffset * static_cast<float>(i), gridOrigin.y,
                              gridOrigin.z + gridSpacingOffset * static_cast<float>(j)},
                         Quat(1, 0, 0, 0));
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
