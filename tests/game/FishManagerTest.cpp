/*
 * Checks how fish counts pass between the FishManager vectors and the stored preferences. Each
 * test starts a FishingScene, whose Launch callback sizes the vectors or fills the store before
 * the manager loads, so both must be set there and not afterwards. The tests then call the
 * manager's setters and counters and compare memory with the stored keys.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/game/FishingScene.h"

namespace netful {
namespace {

TEST(FishCountTables, LoadEveryEntryOfTheDesignedLengthUnderIndexedKeys) {
    struct Case {
        const char* name;
        // Where a case stores carried fish, playerCurrentItemkey holds their sum, so the save
        // agrees with itself and the size check below can expect no write. Tank fish stay out of
        // that sum.
        std::vector<std::pair<std::string, int>> stored;
        std::vector<int> carried, tanks;
    } cases[] = {
        {"first launch", {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"four of species 2",
         {{"playerFishCountsKey2", 4}, {"playerCurrentItemkey", 4}},
         {0, 0, 4, 0},
         {0, 0, 0, 0}},
        {"both tables",
         {{"playerFishCountsKey0", 1}, {"playerCurrentItemkey", 1}, {"tankFishCountsKey3", 7}},
         {1, 0, 0, 0},
         {0, 0, 0, 7}},
        // Keys past the designed length are no part of the game, and no stored length grows it.
        {"beyond the array",
         {{"playerFishCountsKey4", 9}, {"tankFishCountsKey10", 9}},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"no leading zeros", {{"playerFishCountsKey01", 5}}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishingScene t;
        t.Launch([&](SceneFixture& fx) {
            auto* fm = fx.Get<FishManager>("/FishManager");
            // Filling with -1 shows that loading writes every entry: a key that is absent must
            // turn its -1 into 0.
            fm->playerFishCounts.assign(4, -1);
            fm->tankFishCounts.assign(4, -1);
            for (auto& [key, value] : c.stored) fx.Prefs().SetInt(key, value);
        });
        EXPECT_EQ(t.fm->playerFishCounts, c.carried);
        EXPECT_EQ(t.fm->tankFishCounts, c.tanks);
        // Loading a sound save writes nothing back.
        EXPECT_EQ(t.fx.Prefs().Values().size(), c.stored.size());
    }
}

TEST(FishCountTables, EverySetRewritesTheWholeTableAndTheGrillTableIsNeverStored) {
    FishingScene t;
    t.Launch([](SceneFixture& fx) {
        auto* fm = fx.Get<FishManager>("/FishManager");
        fm->playerFishCounts.assign(13, 0);
        fm->tankFishCounts.assign(13, 0);
        fm->playerFishBBQCounts.assign(13, 2);
    });
    // Memory still holds 0 for species 5, so saving after a change to species 12 alone must put 0
    // back over this 8.
    t.fx.Prefs().SetInt("playerFishCountsKey5", 8);  // changed behind the table's back
    t.fm->playerFishCounts[12] = 3;
    t.fm->SetPlayerFishCount();
    // The default of -1 is no count the test writes, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(t.fx.Prefs().GetInt("playerFishCountsKey12", -1), 3);
    EXPECT_EQ(t.fx.Prefs().GetInt("playerFishCountsKey5", -1), 0);
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(t.fx.Prefs().HasKey("playerFishCountsKey" + std::to_string(i))) << i;
    EXPECT_FALSE(t.fx.Prefs().HasKey("tankFishCountsKey0"));

    t.fm->tankFishCounts[1] = 6;
    t.fm->SetTankFishCount();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(t.fx.Prefs().GetInt("tankFishCountsKey" + std::to_string(i), -1), i == 1 ? 6 : 0) << i;

    t.fm->SetPlayerFishCountBBQ();
    // Had the setter stored the table, the getter would bring back 2 in place of this 9.
    t.fm->playerFishBBQCounts[0] = 9;
    t.fm->GetPlayerFishCountBBQ();
    EXPECT_EQ(t.fm->playerFishBBQCounts[0], 9);
    for (const auto& [key, value] : t.fx.Prefs().Values())
        EXPECT_EQ(key.find("BBQ"), std::string::npos) << key;
}

// A save may hold a collection count at the top of an int: one more catch or sale keeps it there
// rather than wrapping it below 0.
TEST(FishCountTables, ACollectionCountAtTheLimitStaysThere) {
    FishingScene t;
    t.Launch([](SceneFixture& fx) {
        fx.Prefs().SetInt("caughtCountsKey1", INT_MAX);
        fx.Prefs().SetInt("rareSoldCountsKey2", INT_MAX);
    });
    // False because species 1 already has a count; species 0, with none stored, gives true below.
    EXPECT_FALSE(t.fm->CountCaught(1, false));
    t.fm->CountSold(2, true);
    EXPECT_EQ(t.fx.Prefs().GetInt("caughtCountsKey1", 0), INT_MAX);
    EXPECT_EQ(t.fx.Prefs().GetInt("rareSoldCountsKey2", 0), INT_MAX);
    EXPECT_TRUE(t.fm->CountCaught(0, false));
}

}  // namespace
}  // namespace netful
