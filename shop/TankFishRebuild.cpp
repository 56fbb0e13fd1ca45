#include "shop/TankFishRebuild.h"

#include "fishing/FishMovement.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "shop/FishMoveInTank.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/LevelManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

// Body length of a fish in a tank, in units: about a third of the tank's inside, and at the
// hop's swell (two and a half times) still no bigger than the player.
constexpr float kTankFishLength = 0.7f;

}  // namespace

SceneObject* CloneTankFish(FishManager& fm, int species, Vec3 position, bool rare) {
    Scene& scene = fm.GetScene();
    rare = rare && fm.HasRareForm(species);
    SceneObject& form = rare ? *fm.allRareFishPrefabs[species] : *fm.allFishPrefabs[species];
    SceneObject* fish = scene.Instantiate(form, position, Quat(1, 0, 0, 0));
    fish->tag = tags::kUntagged;
    // What the customer pays comes from the species' price, so the rare factor holds whatever
    // the rare template says.
    if (auto* stats = fish->GetComponent<FishStats>()) stats->fishPrice = fm.FishPrice(species, rare);
    if (auto* wild = fish->GetComponent<FishMovement>()) wild->enabled = false;
    fish->AddComponent<FishMoveInTank>()->inTank = false;
    // The sea's fish are drawn big enough to see from the boat; in a tank each species keeps its
    // shape at the tank's scale. The model is fitted to a unit box, so its Z scale is its length.
    // Its body's sphere shrinks with it, so it meets the tank's inner walls where its nose does.
    if (fish->ChildCount() > 0) {
        SceneObject& model = *fish->GetChild(0);
        Vec3 shape = model.LocalScale();
        if (shape.z > 1e-4f) {
            float shrink = kTankFishLength / shape.z;
            model.SetLocalScale(shape * shrink);
            if (auto* body = fish->GetComponent<SphereCollider>(); body && shrink < 1)
                body->radius = body->radius * shrink;
            // A rare fish's sparkle shrinks with it, so it stays about the fish, inside the glass.
            for (int c = 1; c < fish->ChildCount(); ++c)
                if (SceneObject& part = *fish->GetChild(c); part.GetComponent<ParticleEffect>())
                    part.SetLocalScale(part.LocalScale() * shrink);
        }
    }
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
