#include "state/GameManager.h"

#include <algorithm>
#include <string>

#include "platform/Camera.h"
#include "platform/DesignCheck.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "state/LevelManager.h"
#include "state/SaveRepair.h"
#include "state/SceneRules.h"
#include "state/Tags.h"

namespace netful {

GameManager::~GameManager() {
    // Pairs with the Publish in StartUp, so that the scene does not keep a destroyed object as its
    // game state.
    GetScene().Unpublish(this);
}

// The names given here are the ones the CheckDesign messages quote, so rename a field in both
// places. The expandPrice read from the design is only a starting value: FirstFrame replaces it
// with the stored remainder when there is one.
void GameManager::Reflect(Fields& f) {
    f("player", player);
    f("currentFishHabitat", currentFishHabitat);
    f("fishStoreArea", fishStoreArea);
    f("playerCapacity", playerCapacity);
    f("moneyStackPrefab", moneyStackPrefab);
    f("moneyUIPrefab", moneyUIPrefab);
    f("moneyStackStartPos", moneyStackStartPos);
    f("moneyStashCollectArea", moneyStashCollectArea);
    f("waterSplashFX", waterSplashFX);
    f("tankUnlockFX", tankUnlockFX);
    f("catchFX", catchFX);
    f("boatStackPos", boatStackPos);
    f("boatObject", boatObject);
    f("boatVisuals", boatVisuals);
    f("netVisuals", netVisuals);
    f("boatColliders", boatColliders);
    f("boatSitPosition", boatSitPosition);
    f("boatStopPosition", boatStopPosition);
    f("boatRadar", boatRadar);
    f("boatWaterCollider", boatWaterCollider);
    f("playerRadar", playerRadar);
    f("playerwaterCollider", playerwaterCollider);
    f("net", net);
    f("netCenter", netCenter);
    f("boatAreaL", boatAreaL);
    f("boatAreaW", boatAreaW);
    f("boatWaitPos", boatWaitPos);
    f("trolleyPos", trolleyPos);
    f("landWallV1", landWallV1);
    f("landWallV2", landWallV2);
    f("landExpandArea", landExpandArea);
    f("newLandArea", newLandArea);
    f("expandPrice", expandPrice);
}

// The level, coins and carried count are not listed, because FirstFrame loads them from
// Preferences.
void GameManager::ReflectState(Fields& f) {
    f("gameStarted", gameStarted);
    f("boatStackCount", boatStackCount);
    f("boatStackObjects", boatStackObjects);
    f("boatObjectIDs", boatObjectIDs);
    f("inBoat", inBoat);
    f("boatCanScale", boatCanScale);
    f("netObjects", netObjects);
    f("trolleyStackObjects", trolleyStackObjects);
    f("trolleyFishCount", trolleyFishCount);
    f("landExpansionStatus", landExpansionStatus);
    f("concurrentCatchesSFX", concurrentCatchesSFX);
    f("concurrentCatchesVFX", concurrentCatchesVFX);
    f("netFishInFlight", netFishInFlight);
}

std::string GameManager::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedObject(*this, "player", player, "the game state moves and marks the player"));
    // Which of these are shown depends on the saved progress, so every one is needed.
    p.Add(NeedObject(*this, "fishStoreArea", fishStoreArea, "it opens once the first tank is bought"));
    p.Add(NeedObject(*this, "landWallV1", landWallV1, "the land expansion hides it"));
    p.Add(NeedObject(*this, "landWallV2", landWallV2, "the land expansion hides it"));
    // The save's repair brings the load into [0, playerCapacity] and the land's price into
    // [0, expandPrice].
    if (playerCapacity <= 0)
        p.Add("field playerCapacity: " + std::to_string(playerCapacity) +
              "; the boat must carry at least one fish");
    if (expandPrice < 0)
        p.Add("field expandPrice: " + std::to_string(expandPrice) + "; give 0 or more coins");

    // A sale at the counter stacks notes from the template at the stash.
    if (FindTaggedInScene(GetScene(), tags::kFishSellArea)) {
        if (!moneyStackPrefab)
            p.Add(
                "field moneyStackPrefab: is empty; a sale stacks notes made from it: name the note template");
        p.Add(NeedObject(*this, "moneyStackStartPos", moneyStackStartPos, "a sale stacks the notes from it"));
    }
    return p.Text();
}

void GameManager::StartUp() {
    // The game paces itself instead of following the display.
    GetScene().Pacing().vSyncCount = 0;
    GetScene().Pacing().targetFrameRate = 60;
    // Published here rather than in FirstFrame because LevelManager looks this object up in its
    // own FirstFrame.
    GetScene().Publish(this);
}

void GameManager::FirstFrame() {
    RepairSaveOnce(GetScene());
    // Close up until the first step widens the view.
    if (Camera* cam = MainCamera(GetScene())) cam->fieldOfView = 45;
    GetPlayerLevel();
    GetCoin();
    GetPlayerItemCount();

    landExpansionStatus = GetScene().Service<Preferences>().GetInt(landExpansionStatusKey, 0);
    if (landExpansionStatus == 1) {
        landWallV1->SetActive(false);
        landWallV2->SetActive(false);
        // A paid pad is gone, not left showing 0; the tank on the land stands, as paying shows it.
        if (landExpandArea) landExpandArea->SetActive(false);
        if (LevelManager* lm = Instance<LevelManager>(); lm && lm->tankPrefabs.size() > 2 && lm->tankPrefabs[2])
            lm->tankPrefabs[2]->SetActive(true);
    }
    expandPrice = GetScene().Service<Preferences>().GetInt(expandPriceKey, expandPrice);
    // The land pad shows what is still due from the start, as the tank pads do.
    if (landExpandArea && landExpandArea->ChildCount() > 1)
        if (auto* label = landExpandArea->GetChild(1)->GetComponent<Text>())
            label->text = std::to_string(expandPrice);
    // From the second tank on, the first wall is down and the second holds the unpaid land: a
    // launch with three or four tanks must not raise the first wall again, which would shut the
    // player out of the land's pad for good.
    if (playerLevel >= 2 && landExpansionStatus == 0) {
        landWallV1->SetActive(false);
        landWallV2->SetActive(true);
    }
    if (playerLevel >= 1) fishStoreArea->SetActive(true);
    session.Restored();
}

void GameManager::ReadDesign(Rules& rules) const {
    rules.economy.landPrice = expandPrice;
    rules.economy.designedCapacity = playerCapacity;
}

void GameManager::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "GameManager", "expandPrice", std::to_string(expandPrice), "landPrice",
             std::to_string(block.landPrice), expandPrice == block.landPrice);
    Disagree(out, *this, "GameManager", "playerCapacity", std::to_string(playerCapacity), "designedCapacity",
             std::to_string(block.designedCapacity), playerCapacity == block.designedCapacity);
}

void GameManager::ReadState(GameState& s) const {
    s.wallet.coins = coinAmount;
    s.land = Land{landExpansionStatus == 1, expandPrice};
    // The map the player is on is kept only in the store, written as the player sets sail.
    if (Preferences* prefs = GetScene().TryService<Preferences>()) s.map = prefs->GetInt(kMapKey.key, 0);
}

void GameManager::WriteState(const GameState& was, const GameState& s, const Rules& rules) {
    coinAmount = s.wallet.coins;
    if (s.load != was.load) playerCurrentItem = s.load.Carried();
    if (s.tanks != was.tanks) playerLevel = s.tanks.Owned();
    landExpansionStatus = s.land.bought ? 1 : 0;
    expandPrice = s.land.price;
    if (s.fleet != was.fleet && s.fleet.chosen >= 0) playerCapacity = CarriedLimit(s, rules);
}

void GameManager::GetPlayerLevel() {
    playerLevel = std::max(0, GetScene().Service<Preferences>().GetInt(playerLevelKey, 0));
}

void GameManager::GetCoin() {
    const int startCoins = DesignRules(GetScene()).economy.startCoins;
    coinAmount = std::max(0, GetScene().Service<Preferences>().GetInt(coinAmountKey, startCoins));
}

void GameManager::StoreCoins() {
    GetScene().Service<Preferences>().SetInt(coinAmountKey, coinAmount);
}

void GameManager::GetPlayerItemCount() {
    playerCurrentItem = std::max(0, GetScene().Service<Preferences>().GetInt(playerCurrentItemkey, 0));
}

}  // namespace netful
