#include "state/LevelManager.h"

#include <string>

#include "platform/Preferences.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "rules/Verbs.h"
#include "state/GameManager.h"
#include "state/SaveRepair.h"

namespace netful {

namespace {

constexpr float kShakeTime = 0.35f;  // seconds
constexpr float kShakeStrength = 0.5f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;  // degrees
// Only the first map opens its tanks one after another, up to the fourth.
constexpr int kLastRevealingTank = 2;

// One key per tank: base "tankPriceKey" with index 2 gives "tankPriceKey2". Changing this form
// would orphan existing saves.
std::string IndexedKey(const std::string& base, int i) {
    return base + std::to_string(i);
}

}  // namespace

void ShakeTankPart(SceneObject& part) {
    TweensOf(part).ShakeScale(part, kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
}

LevelManager::~LevelManager() {
    GetScene().Unpublish(this);
    // The map's view of the save goes with it; whatever is left of the scene sees the store.
    if (mapSave_ && GetScene().TryService<Preferences>() == mapSave_.get()) GetScene().Provide<Preferences>(store_);
}

void LevelManager::Reflect(Fields& f) {
    f("mapID", mapID);
    f("tankPrefabs", tankPrefabs);
    f("tankPrice", tankPrice);
    f("tankStatus", tankStatus);
    f("tankItemCount", tankItemCount);
}

std::string LevelManager::CheckDesign() const {
    size_t tanks = tankPrefabs.size();
    if (tanks == 0) return "field tankPrefabs: empty; name the shop's tank objects";
    if (tankPrice.size() != tanks)
        return "field tankPrice: " + std::to_string(tankPrice.size()) + " prices for " +
               std::to_string(tanks) + " tanks; give every tank one price";
    for (size_t i = 0; i < tanks; ++i) {
        // A price below 0 would reach the save, where no payment could ever bring it back.
        if (tankPrice[i] < 0)
            return "field tankPrice: entry " + std::to_string(i) + " is " + std::to_string(tankPrice[i]) +
                   "; give 0 or more coins";
        const SceneObject* t = tankPrefabs[i].Get();
        std::string at = "field tankPrefabs: entry " + std::to_string(i);
        if (!t) return at + " is null; name the tank's root object";
        if (t->ChildCount() < 2)
            return at + " (" + t->name + ") needs a purchase pad (child 0) and a built tank (child 1)";
        const SceneObject* pad = t->GetChild(0);
        if (pad->ChildCount() < 2 || !pad->GetChild(1)->GetComponent<Text>())
            return at + " (" + t->name + "): its pad's child 1 must carry the price Text";
    }
    // The first map reveals tank i + 1 for every bought tank up to the third.
    if (mapID == 0 && tanks < kLastRevealingTank + 2)
        return "field tankPrefabs: map 0 opens four tanks in turn but only " + std::to_string(tanks) +
               " are given; add tanks or set mapID";
    return {};
}

void LevelManager::StartUp() {
    GetScene().Publish(this);
    // Before any first frame reads the save: off the first map, its own keys are its own.
    Scene& scene = GetScene();
    store_ = scene.TryService<Preferences>();
    if (mapID != 0 && store_) {
        mapSave_ = std::make_unique<MapPreferences>(*store_, mapID);
        scene.Provide<Preferences>(mapSave_.get());
    }
}

void LevelManager::FirstFrame() {
    RepairSaveOnce(GetScene());
    gm = Instance<GameManager>();
    Preferences& prefs = GetScene().Service<Preferences>();
    sessionCount = prefs.GetInt(sessionCountkey, 0);
    // This launch counts, through the rules, and is stored with it.
    if (gm) {
        gm->Do(Launch);
    } else {
        sessionCount = SaturatingAdd(GetScene(), "launches", sessionCount, 1);
        prefs.SetInt(sessionCountkey, sessionCount);
    }
    GetTankStatus();
}

void LevelManager::ShowPrice(int i, int value) {
    tankPrefabs[i]->GetChild(0)->GetChild(1)->GetComponent<Text>()->text = std::to_string(value);
}

// The label is taken from tankPrice, so the amount due must be loaded before this is called.
void LevelManager::RevealForSale(int i) {
    SceneObject& tank = *tankPrefabs[i];
    tank.SetActive(true);
    tank.GetChild(0)->SetActive(true);
    ShowPrice(i, tankPrice[i]);
    tank.GetChild(1)->SetActive(false);
    ShakeTankPart(*tank.GetChild(0));
}

void LevelManager::ReadDesign(Rules& r) const {
    r.map = mapID;
    r.economy.tankPrices = tankPrice;
    r.economy.tanksInTurn = mapID == 0;
}

void LevelManager::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "LevelManager", "tankPrice", NumberList(tankPrice), "tankPrices",
             NumberList(block.tankPrices), tankPrice == block.tankPrices);
    // Only the first map puts its tanks on sale one after another.
    const bool inTurn = mapID == 0;
    Disagree(out, *this, "LevelManager", "mapID",
             std::to_string(mapID) + (inTurn ? " (tanks on sale in turn)" : " (every tank on sale at once)"),
             "tanksInTurn", block.tanksInTurn ? "true" : "false", inTurn == block.tanksInTurn);
}

void LevelManager::ReadState(GameState& s) const {
    for (size_t t = 0; t < tankPrefabs.size(); ++t) {
        if (s.tanks.list.size() <= t) s.tanks.list.resize(t + 1);
        Tank& tank = s.tanks.list[t];
        tank.bought = t < tankStatus.size() && tankStatus[t] == 1;
        tank.price = t < tankPrice.size() ? tankPrice[t] : 0;
    }
    s.launches = sessionCount;
}

void LevelManager::WriteState(const GameState&, const GameState& s, const Rules&) {
    for (size_t t = 0; t < s.tanks.list.size(); ++t) {
        if (t < tankStatus.size()) tankStatus[t] = s.tanks.list[t].bought ? 1 : 0;
        if (t < tankPrice.size()) tankPrice[t] = s.tanks.list[t].price;
    }
    sessionCount = s.launches;
}

void LevelManager::GetTankStatus() {
    Preferences& prefs = GetScene().Service<Preferences>();
    tankStatus.resize(tankPrefabs.size(), 0);
    int tanks = static_cast<int>(tankStatus.size());
    // The first launch writes the design prices; another map's first visit by sea does too.
    const bool firstPlayed =
        sessionCount == 1 || (mapID != 0 && tanks > 0 && !prefs.HasKey(IndexedKey(tankPriceKey, 0)));
    for (int i = 0; i < tanks; ++i) {
        tankStatus[i] = prefs.GetInt(IndexedKey(tankStatusKey, i), 0);
        if (firstPlayed) prefs.SetInt(IndexedKey(tankPriceKey, i), tankPrice[i]);
        // A price the save lacks (it is written at the first launch) is the design's, not 0: a
        // damaged save must not give a tank away.
        if (sessionCount >= 2) tankPrice[i] = prefs.GetInt(IndexedKey(tankPriceKey, i), tankPrice[i]);
        ShowPrice(i, tankPrice[i]);
        if (tankStatus[i] != 1) continue;
        SceneObject& tank = *tankPrefabs[i];
        tank.GetChild(0)->SetActive(false);
        tank.GetChild(1)->SetActive(true);
        ShakeTankPart(*tank.GetChild(1));
        if (mapID == 0 && i <= kLastRevealingTank && i + 1 < tanks) {
            tankPrice[i + 1] = prefs.GetInt(IndexedKey(tankPriceKey, i + 1), tankPrice[i + 1]);
            RevealForSale(i + 1);
        }
    }
}

// Stores the statuses only; the amounts still due are not written here.
void LevelManager::SetTankStatus() {
    Preferences& prefs = GetScene().Service<Preferences>();
    for (size_t i = 0; i < tankStatus.size(); ++i)
        prefs.SetInt(IndexedKey(tankStatusKey, static_cast<int>(i)), tankStatus[i]);
}

}  // namespace netful
