#include "state/TankFishRebuild.h"

#include "fishing/FishMovement.h"
#include "fishing/FishStats.h"
#include "platform/Scene.h"
#include "shop/FishMoveInTank.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/LevelManager.h"

namespace netful {

SceneObject* CloneTankFish(FishManager& fm, int species, Vec3 position, bool rare) {
    Scene& scene = fm.GetScene();
    rare = rare && fm.HasRareForm(species);
    SceneObject& form = rare ? *fm.allRareFishPrefabs[species] : *fm.allFishPrefabs[species];
    SceneObject* fish = scene.Instantiate(form, position, Quat(1, 0, 0, 0));
    fish->tag = "Untagged";
    // What the customer pays comes from the species' price, so the rare factor holds whatever
    // the rare template says.
    if (auto* stats = fish->GetComponent<FishStats>()) stats->fishPrice = fm.FishPrice(species, rare);
    if (auto* wild = fish->GetComponent<FishMovement>()) wild->enabled = false;
    fish->AddComponent<FishMoveInTank>()->inTank = false;
    if (auto* stats = fish->GetComponent<FishStats>(); stats && stats->progressBar) {
        // The bar's holder only: a bar sitting straight on the fish leaves the fish alone.
        SceneObject* holder = stats->progressBar->Parent();
        if (holder && holder != fish && holder->IsDescendantOf(fish)) scene.Destroy(holder);
    }
    return fish;
}

void RebuildTankFish(FishManager& fm, int tank) {
    LevelManager* lm = fm.GetScene().Instance<LevelManager>();
    if (!lm || tank >= static_cast<int>(lm->tankPrefabs.size()) ||
        tank >= static_cast<int>(fm.allFishPrefabs.size()))
        return;
    SceneObject& root = *lm->tankPrefabs[tank];
    TankStats* stats = root.GetComponent<TankStats>();
    Vec3 drop = root.GetChild(1)->Position();
    // The rare ones first: storing puts carried rare fish in before the rest.
    int rare = tank < static_cast<int>(fm.tankRareFishCounts.size()) ? fm.tankRareFishCounts[tank] : 0;
    for (int n = 0; n < fm.tankFishCounts[tank]; ++n) {
        SceneObject* fish = CloneTankFish(fm, tank, drop, n < rare);
        fish->SetEulerAngles(Vec3(0, static_cast<float>(fm.GetScene().GetRandom().Range(0, 360)), 0));
        if (stats) stats->items.emplace_back(fish);
    }
}

}  // namespace netful
