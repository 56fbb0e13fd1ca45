#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace netful {

// The per-species tables: fish carried, fish in each display tank, fish set aside for the grill,
// and the species' design data. Every array shares one index, the species index, which is also
// the tank index. The carried and tank tables are stored one integer per species.
class FishManager : public Behaviour {
public:
    ~FishManager() override;

    int tankCapacity = 0;  // most fish one display tank holds
    std::string playerFishCountsKey = "playerFishCountsKey";
    std::vector<int> playerFishCounts;  // carried fish per species
    std::vector<Handle<SceneObject>> allFishPrefabs;  // template per species
    std::vector<std::string> allFishSprites;          // picture name per species
    std::vector<std::string> allFishNames;
    std::vector<std::string> allFishMatStatic;  // still material per species (net and trolley)
    std::string tankFishCountsKey = "tankFishCountsKey";
    std::vector<int> tankFishCounts;  // fish in each display tank
    Handle<SceneObject> inventoryPanel;
    std::vector<Handle<SceneObject>> inventorySlots;  // HUD slot per species
    Handle<SceneObject> inventoryItemPrefab;
    std::vector<int> slotStatus;
    std::string playerFishBBQCountsKey = "playerFishBBQCountsKey";
    std::vector<int> playerFishBBQCounts;  // fish set aside for the grill; kept in memory only

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    void GetPlayerFishCount();
    void SetPlayerFishCount();
    // Loads the tank table; the fish of each tank are rebuilt right after its entry is loaded.
    void GetTankFishCount();
    void SetTankFishCount();
    // The grill table is not stored: these move the carried table, as its loader and saver do.
    void GetPlayerFishCountBBQ();
    void SetPlayerFishCountBBQ();
};

}  // namespace netful
