#include "state/FishManager.h"

#include <algorithm>
#include <string>

#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "state/SaveRepair.h"
#include "state/TankFishRebuild.h"

namespace netful {

namespace {

// "tankFishCountsKey" + 3 = "tankFishCountsKey3": no separator, no leading zeros.
std::string IndexedKey(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

void LoadTable(Preferences& prefs, const std::string& base, std::vector<int>& table) {
    // No count the game writes is below 0; a save that says so is damaged, and reads as none.
    for (size_t i = 0; i < table.size(); ++i) table[i] = std::max(0, prefs.GetInt(IndexedKey(base, i), 0));
}

void StoreTable(Preferences& prefs, const std::string& base, const std::vector<int>& table) {
    for (size_t i = 0; i < table.size(); ++i) prefs.SetInt(IndexedKey(base, i), table[i]);
}

}  // namespace

FishManager::~FishManager() {
    GetScene().Unpublish(this);
}

void FishManager::Reflect(Fields& f) {
    f("tankCapacity", tankCapacity);
    f("playerFishCounts", playerFishCounts);
    f("allFishPrefabs", allFishPrefabs);
    f("allFishSprites", allFishSprites);
    f("allFishNames", allFishNames);
    f("allFishMatStatic", allFishMatStatic);
    f("tankFishCounts", tankFishCounts);
    f("inventoryPanel", inventoryPanel);
    f("inventorySlots", inventorySlots);
    f("inventoryItemPrefab", inventoryItemPrefab);
    f("slotStatus", slotStatus);
    f("playerFishBBQCounts", playerFishBBQCounts);
}

std::string FishManager::CheckDesign() const {
    size_t species = playerFishCounts.size();
    if (species == 0) return "field playerFishCounts: empty; give it one entry per species";
    auto covers = [&](const char* name, size_t n) -> std::string {
        if (n >= species) return {};
        return std::string("field ") + name + ": " + std::to_string(n) + " entries for " +
               std::to_string(species) + " species (playerFishCounts); give every species one";
    };
    for (auto msg :
         {covers("tankFishCounts", tankFishCounts.size()), covers("allFishPrefabs", allFishPrefabs.size()),
          covers("allFishSprites", allFishSprites.size()),
          covers("allFishMatStatic", allFishMatStatic.size())})
        if (!msg.empty()) return msg;
    for (size_t i = 0; i < allFishPrefabs.size(); ++i)
        if (!allFishPrefabs[i])
            return "field allFishPrefabs: entry " + std::to_string(i) +
                   " is null; name the species' fish template";
    if (tankCapacity <= 0)
        return "field tankCapacity: " + std::to_string(tankCapacity) + "; a tank must hold at least one fish";
    return {};
}

void FishManager::StartUp() {
    GetScene().Publish(this);
}

void FishManager::FirstFrame() {
    RepairSaveOnce(GetScene());
    GetPlayerFishCount();
    GetTankFishCount();
}

void FishManager::GetPlayerFishCount() {
    LoadTable(GetScene().Service<Preferences>(), playerFishCountsKey, playerFishCounts);
}

void FishManager::SetPlayerFishCount() {
    StoreTable(GetScene().Service<Preferences>(), playerFishCountsKey, playerFishCounts);
}

void FishManager::GetTankFishCount() {
    Preferences& prefs = GetScene().Service<Preferences>();
    for (size_t i = 0; i < tankFishCounts.size(); ++i) {
        // A tank never holds more than its capacity; a damaged save must not make a fish for
        // every number it holds.
        tankFishCounts[i] = std::clamp(prefs.GetInt(IndexedKey(tankFishCountsKey, i), 0), 0, tankCapacity);
        RebuildTankFish(*this, static_cast<int>(i));
    }
}

void FishManager::SetTankFishCount() {
    StoreTable(GetScene().Service<Preferences>(), tankFishCountsKey, tankFishCounts);
}

void FishManager::GetPlayerFishCountBBQ() {
    GetPlayerFishCount();
}

void FishManager::SetPlayerFishCountBBQ() {
    SetPlayerFishCount();
}

}  // namespace netful
