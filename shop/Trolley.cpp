// The trolley: landing turns the carried catch into a stack of fish on it, and a launch stacks
// what is still carried again (the unloading zone takes them to market).
#include <algorithm>
#include <vector>

#include "fishing/FishMovement.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "player/PlayerMovement.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "shop/DeliveryBoat.h"
#include "shop/PlayerCollision.h"
#include "shop/ShopDisplays.h"
#include "shop/TankStats.h"
#include "shop/TrolleyStack.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/SaveRepair.h"
#include "state/SceneRules.h"

namespace netful {

namespace {

constexpr float kTransferDelay = 0.1f;  // seconds after the landing
constexpr float kControlBack = 0.75f;   // seconds after the stack is built
constexpr float kStackBase = 0.5f;      // units above the trolley for the first fish
constexpr float kStackStep = 0.4f;      // units per fish below
constexpr int kColumnHeight = 10;       // fish per column; a bigger load starts the next beside it
constexpr float kColumnStep = 0.45f;    // units between columns, across the trolley
const Vec3 kStackPunch{0.1f, 0.1f, 0.1f};
constexpr float kStackPunchTime = 0.15f;  // seconds
constexpr float kShrinkTime = 0.05f;      // seconds to half size on the trolley

// Where the fish made when k are on the trolley stands: a column of ten, then the next column
// beside it, alternating right and left of the first, so fifty fish pile up on the trolley
// instead of a tower that leaves the screen.
Vec3 StackSlot(const SceneObject& trolley, int k) {
    int column = k / kColumnHeight;
    int side = (column + 1) / 2 * (column % 2 == 1 ? 1 : -1);
    Vec3 across = trolley.TransformDirection(Vec3(1, 0, 0)) * (kColumnStep * static_cast<float>(side));
    float up = kStackBase + kStackStep * static_cast<float>(k % kColumnHeight);
    return trolley.Position() + across + Vec3(0, up, 0);
}

}  // namespace

int SpeciesOf(const SceneObject& fish) {
    auto* stats = fish.GetComponent<FishStats>();
    return stats ? stats->fishLevel - 1 : -1;
}

bool IsRare(const SceneObject& fish) {
    auto* stats = fish.GetComponent<FishStats>();
    return stats && stats->isRare;
}

SceneObject* StackTrolleyFish(GameManager& gm, FishManager& fm, int fishID, bool rare) {
    SceneObject& trolley = *gm.trolleyPos;
    Scene& scene = trolley.GetScene();
    Tweens& tweens = TweensOf(trolley);
    int k = gm.trolleyFishCount;
    Vec3 at = StackSlot(trolley, k);
    rare = rare && fm.HasRareForm(fishID - 1);
    SceneObject& form = rare ? *fm.allRareFishPrefabs[fishID - 1] : *fm.allFishPrefabs[fishID - 1];
    SceneObject* fish = scene.Instantiate(form, at, Quat(1, 0, 0, 0));
    tweens.PunchScale(*fish, kStackPunch, kStackPunchTime, 10, 1);
    if (auto* wild = fish->GetComponent<FishMovement>()) {
        wild->enabled = false;
        wild->canMove = false;
    }
    if (auto* body = fish->GetComponent<Collider>()) body->enabled = false;
    auto* stats = fish->GetComponent<FishStats>();
    int kind = stats ? stats->fishID - 1 : fishID - 1;
    if (fish->ChildCount() > 0)
        if (auto* mesh = fish->GetChild(0)->GetComponent<MeshRenderer>();
            mesh && kind >= 0 && kind < static_cast<int>(fm.allFishMatStatic.size()))
            mesh->material = fm.allFishMatStatic[kind];
    if (fish->ChildCount() > 2) fish->GetChild(2)->SetActive(false);
    tweens.Scale(*fish, fish->LocalScale() * 0.5f, kShrinkTime);
    fish->SetParent(&trolley, true);
    gm.trolleyFishCount += 1;
    gm.trolleyStackObjects.emplace_back(fish);
    gm.boatStackCount = std::max(0, gm.boatStackCount - 1);
    if (gm.boatStackCount == 0) gm.boatStackObjects.clear();
    return fish;
}

void PlayerCollision::TrolleyHandOver() {
    // Fish the delivery boat put ashore wait on the trolley, shown once the player is back.
    if (gm->playerCurrentItem < 1) {
        if (gm->trolleyPos && gm->trolleyFishCount > 0) gm->trolleyPos->SetActive(true);
        return;
    }
    if (gm->trolleyPos) gm->trolleyPos->SetActive(true);
    StartRoutine(BoatToBasketFishTransfer());
}

Routine PlayerCollision::BoatToBasketFishTransfer() {
    co_await Wait(kTransferDelay);
    // The trolley holds the carried fish: for every species as many as the species count says,
    // and never more in all than the carried count. Fish already on it (from a landing before, or
    // none after a relaunch) count; the catches of this trip go on top in the order they came.
    int species = static_cast<int>(std::min(fm->playerFishCounts.size(), fm->allFishPrefabs.size()));
    std::vector<int> missing(species, 0), rareMissing(species, 0);
    for (int s = 0; s < species; ++s) missing[s] = fm->playerFishCounts[s];
    for (int s = 0; s < species && s < static_cast<int>(fm->playerRareFishCounts.size()); ++s)
        rareMissing[s] = fm->HasRareForm(s) ? fm->playerRareFishCounts[s] : 0;
    const DeliveryBoat* delivery = Instance<DeliveryBoat>();
    int onTrolley = 0;
    for (auto& fish : gm->trolleyStackObjects)
        if (fish && !(delivery && delivery->IsAshore(*fish))) {
            ++onTrolley;
            if (int s = SpeciesOf(*fish); s >= 0 && s < species) {
                --missing[s];
                if (IsRare(*fish)) --rareMissing[s];
            }
        }
    // Never more than the boat carries, whatever a count says: the work is bounded by the design.
    int room = std::max(0, std::min(gm->playerCurrentItem, CarriedLimit(GetScene())) - onTrolley);
    std::vector<int> order;
    order.reserve(static_cast<size_t>(room));
    for (int id : gm->boatObjectIDs)
        if (static_cast<int>(order.size()) < room && id >= 1 && id <= species && missing[id - 1] > 0) {
            order.push_back(id);
            --missing[id - 1];
        }
    for (int s = 0; s < species && static_cast<int>(order.size()) < room; ++s)
        for (; missing[s] > 0 && static_cast<int>(order.size()) < room; --missing[s]) order.push_back(s + 1);
    gm->boatObjectIDs.clear();

    for (int id : order) {
        // The rare fish of a species are its first on the trolley: which of the catch they were
        // is not kept, only how many.
        bool rare = rareMissing[id - 1] > 0;
        if (rare) --rareMissing[id - 1];
        StackTrolleyFish(*gm, *fm, id, rare);
    }
    co_await Wait(kControlBack);
    if (auto* pm = gm->player->GetComponent<PlayerMovement>()) pm->cantMove = false;
}

void PlayerCollision::RemoveTrolleyFish(int species, bool rare) {
    auto& stack = gm->trolleyStackObjects;
    auto find = [&](bool sameForm) -> size_t {
        // Only the player's own load: what the delivery boat brought is no carried fish.
        const DeliveryBoat* delivery = Instance<DeliveryBoat>();
        for (size_t i = stack.size(); i-- > 0;)
            if (stack[i] && SpeciesOf(*stack[i]) == species && (!sameForm || IsRare(*stack[i]) == rare) &&
                !(delivery && delivery->IsAshore(*stack[i])))
                return i;
        return stack.size();
    };
    size_t i = find(true);
    if (i == stack.size()) i = find(false);
    if (i == stack.size()) return;
    GetScene().Destroy(stack[i].Get());
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
    gm->trolleyFishCount = static_cast<int>(stack.size());
    if (gm->trolleyFishCount <= 0 && gm->trolleyPos) gm->trolleyPos->SetActive(false);
}

}  // namespace netful
