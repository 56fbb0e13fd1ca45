#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "state/ScenePart.h"

namespace netful {

// The per-species tables: fish carried, fish in each display tank, fish set aside for the grill,
// how many of the carried and tank fish are the species' rare form, the collection's caught and
// sold counts, and the species' design data. Every array shares one index, the species index,
// which is also the tank index. The stored tables are stored one integer per species.
class FishManager : public Behaviour, public ScenePart {
public:
    ~FishManager() override;

    int tankCapacity = 0;  // most fish one display tank holds
    std::string playerFishCountsKey = "playerFishCountsKey";
    std::vector<int> playerFishCounts;                // carried fish per species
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

    // The rare forms: one template, picture and name per species (empty: the species has none).
    std::vector<Handle<SceneObject>> allRareFishPrefabs;
    std::vector<std::string> allRareFishSprites;
    std::vector<std::string> allRareFishNames;
    int rarePriceFactor = 1;  // a rare fish sells for this many times its species' fish
    // Of the carried and the tank fish, those that are rare (never more than the species' count).
    std::string playerRareFishCountsKey = "playerRareFishCountsKey";
    std::vector<int> playerRareFishCounts;
    std::string tankRareFishCountsKey = "tankRareFishCountsKey";
    std::vector<int> tankRareFishCounts;
    // The collection: fish ever caught and sold, per species and per rare form.
    std::string caughtCountsKey = "caughtCountsKey";
    std::vector<int> caughtCounts;
    std::string rareCaughtCountsKey = "rareCaughtCountsKey";
    std::vector<int> rareCaughtCounts;
    std::string soldCountsKey = "soldCountsKey";
    std::vector<int> soldCounts;
    std::string rareSoldCountsKey = "rareSoldCountsKey";
    std::vector<int> rareSoldCounts;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    // The species table, the rare factor and a tank's capacity by design; the load, the tanks'
    // fish and the collection.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void WriteState(const GameState& was, const GameState& now, const Rules& rules) override;

    // The carried table with its rare part.
    void GetPlayerFishCount();
    void SetPlayerFishCount();
    // Loads the tank table with its rare part; the fish of each tank are rebuilt (by tankRebuild)
    // right after its entry is loaded.
    void GetTankFishCount();
    void SetTankFishCount();
    // The grill table is not stored: these move the carried table, as its loader and saver do.
    void GetPlayerFishCountBBQ();
    void SetPlayerFishCountBBQ();

    void SetCollectionCounts();
    // Counts a fish caught into the collection and stores it; true the first time the species
    // (or its rare form) is caught.
    bool CountCaught(int species, bool rare);
    void CountSold(int species, bool rare);
    // One fish (a rare one if `rare`) leaves the tank's counts, which never go below 0; not stored.
    void TakeFromTank(int tank, bool rare);
    bool HasRareForm(int species) const;
    // What a fish of the species pays a customer; the rare form pays rarePriceFactor times that.
    int FishPrice(int species, bool rare) const;
    // Picture and name of the species or of its rare form.
    std::string SpriteOf(int species, bool rare) const;
    std::string NameOf(int species, bool rare) const;

    // Fills tank `tank` with its loaded number of fish again; the shop gives it when it registers.
    static void (*tankRebuild)(FishManager& fm, int tank);

private:
    // Gives every species an entry in the tables a scene need not design.
    void SizeTables();
};

}  // namespace netful
