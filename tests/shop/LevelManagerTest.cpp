/*
 * Checks how tank prices, purchases and the launch count pass between the stored preferences and
 * the shop. Each test sets the preferences before a launch, or relaunches on what the last one
 * stored, then reads the LevelManager fields, the price labels and which tank parts are shown.
 */
#include "ShopFixture.h"

namespace netful {
namespace {

using TankRecords = ShopTest;

TEST_F(TankRecords, FirstLaunchStoresTheDesignPricesAndLaterLaunchesCountOn) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(lm->sessionCount, 1);
    const char* labels[] = {"50", "200", "500", "1000"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Stored("tankPriceKey" + std::to_string(i)), lm->tankPrice[i]);
        EXPECT_EQ(Label("/Shop/Tanks/Tank" + std::to_string(i) + "/Pad/Price"), labels[i]);
        EXPECT_EQ(lm->tankStatus[i], 0);
    }
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank0/Pad"));
    EXPECT_FALSE(Shown("/Shop/Tanks/Tank1"));

    // Later launches take the stored prices, not the design's.
    fx.Prefs().SetInt("tankPriceKey0", 7);
    // Two relaunches after the first launch bring the session count to 3.
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(lm->sessionCount, 3);
    EXPECT_EQ(Stored("sessioncountkey"), 3);
    EXPECT_EQ(lm->tankPrice[0], 7);
    EXPECT_EQ(Label("/Shop/Tanks/Tank0/Pad/Price"), "7");
}

TEST_F(TankRecords, APriceTheSaveLacksIsTheDesignsNotFree) {
    // A count of 4 makes this a later launch, where prices come from the save. Only tank 0 has
    // one, so tanks 1 to 3 must fall back to the design and not read as 0.
    fx.Prefs().SetInt("sessioncountkey", 4);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    fx.Prefs().SetInt("tankPriceKey0", 0);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(lm->tankPrice[1], 200);
    EXPECT_EQ(Label("/Shop/Tanks/Tank1/Pad/Price"), "200");
    EXPECT_EQ(lm->tankPrice[3], 1000);
}

TEST_F(TankRecords, ABoughtTankIsBuiltAndOnTheFirstMapPutsTheNextOnSale) {
    for (int map : {0, 1}) {
        SCOPED_TRACE(map);
        // Each map gets its own fixture, because mapID and the preferences must be in place after
        // Load but before the first Step.
        SceneFixture other(RegisterGameTypes);
        ASSERT_TRUE(other.Load(FixturePath("shop.json"))) << other.Error();
        other.Prefs().SetInt("sessioncountkey", 4);
        other.Prefs().SetInt("tankStatusKey0", 1);
        other.Prefs().SetInt("tankPriceKey0", 0);
        other.Prefs().SetInt("tankPriceKey1", 120);
        other.Prefs().SetInt("tankPriceKey2", 500);
        other.Find("/LevelManager")->GetComponent<LevelManager>()->mapID = map;
        other.Step();
        auto shown = [&](const char* p) { return other.Find(p)->ActiveSelf(); };
        EXPECT_FALSE(shown("/Shop/Tanks/Tank0/Pad"));
        EXPECT_TRUE(shown("/Shop/Tanks/Tank0/Built"));
        EXPECT_EQ(shown("/Shop/Tanks/Tank1"), map == 0);
        // True on both maps: ActiveSelf tells only the pad's own state, even on map 1 where the
        // tank above it is hidden.
        EXPECT_EQ(shown("/Shop/Tanks/Tank1/Pad"), true);
        EXPECT_FALSE(shown("/Shop/Tanks/Tank1/Built"));
        EXPECT_EQ(other.Get<Text>("/Shop/Tanks/Tank1/Pad/Price")->text, "120");
        EXPECT_FALSE(shown("/Shop/Tanks/Tank2")) << "neither bought nor revealed: as designed";
    }
}

}  // namespace
}  // namespace netful
