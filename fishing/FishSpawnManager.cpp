#include "fishing/FishSpawnManager.h"

#include "fishing/FishMovement.h"
#include "fishing/FishStats.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "state/FishManager.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kHabitatOffsetX = 4.0f;  // units the grid starts east of the habitat
constexpr int kHeadings = 360;           // whole degrees a fish may face
constexpr int kNeededChildren = 3;       // model, marker, bar: what the catch relies on

const FishManager* FindFishManager(const std::vector<SceneObject*>& objects) {
    for (const SceneObject* o : objects) {
        if (auto* fm = o->GetComponent<FishManager>()) return fm;
        if (auto* fm = FindFishManager(o->Children())) return fm;
    }
    return nullptr;
}

std::string CheckTemplate(const SceneObject& fish, size_t species) {
    const std::string name = "'" + fish.name + "'";
    const FishStats* stats = fish.GetComponent<FishStats>();
    if (!stats || !fish.GetComponent<FishMovement>()) return name + " needs a FishStats and a FishMovement";
    if (!fish.GetComponent<Collider>())
        return name + " needs a collider to meet the net and the sea's borders";
    if (fish.ChildCount() < kNeededChildren)
        return name + " has " + std::to_string(fish.ChildCount()) +
               " children; a fish needs its model, marker and bar as children 0 to 2";
    if (stats->fishLevel < 1 || stats->fishID != stats->fishLevel)
        return name + ": fishLevel " + std::to_string(stats->fishLevel) + " and fishID " +
               std::to_string(stats->fishID) + " must be the same species number, from 1";
    if (species > 0 && static_cast<size_t>(stats->fishLevel) > species)
        return name + ": fishLevel " + std::to_string(stats->fishLevel) + " is past the " +
               std::to_string(species) + " species of the FishManager; add a species or lower it";
    return {};
}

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
    const FishManager* fm = FindFishManager(GetScene().Roots());
    size_t species = fm ? fm->playerFishCounts.size() : 0;
    for (size_t i = 0; i < itemsToPickFrom.size(); ++i) {
        if (!itemsToPickFrom[i])
            return "field itemsToPickFrom: entry " + std::to_string(i) + " is null; name a fish template";
        if (std::string e = CheckTemplate(*itemsToPickFrom[i], species); !e.empty())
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
