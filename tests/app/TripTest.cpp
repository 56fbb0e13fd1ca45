// The trip between the maps: the dock's pad shows once a map is won, and standing on it sails the
// player over (seen, for a few seconds) to the other map's scene, which plays its own records
// with the one wallet; and home again.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "rules/Verbs.h"
#include "shop/TripPad.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

// A map's records won but for `tanks` (of four), with the land paid; `prefix` "" or "map1.".
void Won(MemoryPreferences& save, const std::string& prefix, int tanks = 4) {
    save.SetInt(prefix + "playerLevelKey", tanks);
    save.SetInt("sessioncountkey", 1);
    for (int t = 0; t < 4; ++t) save.SetInt(prefix + "tankPriceKey" + std::to_string(t), t < tanks ? 0 : 15000);
    for (int t = 0; t < tanks; ++t) {
        save.SetInt(prefix + "tankStatusKey" + std::to_string(t), 1);
    }
    save.SetInt(prefix + "landExpandStatuskey", 1);
    save.SetInt(prefix + "expandPriceKey", 0);
}

int MapOf(Scene& scene) {
    LevelManager* lm = scene.Instance<LevelManager>();
    return lm ? lm->mapID : -1;
}

// Stands the player on the trip pad and runs past the pads' wait and the sail.
void SailFrom(SceneFixture& fx) {
    SceneObject* pad = fx.Find("/Trip/Pad");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->ActiveInHierarchy()) << "the map is won: its pad shows";
    fx.Find("/Player")->SetPosition(pad->Position());
    fx.Run(1.5);
    TripPad* trip = pad->GetComponent<TripPad>();
    ASSERT_TRUE(trip && trip->Sailing()) << "standing on the pad sets sail";
    Vec3 boatAt = fx.Find("/Trip/Boat")->Position();
    fx.Run(1);
    EXPECT_GT(fx.Find("/Trip/Boat")->Position().z, boatAt.z + 3) << "the boat is seen leaving";
    fx.Run(5);
}

TEST(Trip, ThePadStaysHiddenUntilTheIslandIsWon) {
    SceneFixture fx(RegisterGameTypes);
    Won(fx.Prefs(), "", 3);
    fx.Prefs().SetInt("coinAmountKey", 20000);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(1);
    SceneObject* pad = fx.Find("/Trip/Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->ActiveInHierarchy()) << "three tanks are not the island won";
    // Standing where it will be does nothing.
    fx.Find("/Player")->SetPosition(pad->Position());
    fx.Run(2);
    EXPECT_EQ(MapOf(fx.GetScene()), 0);
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    for (int step = 0; step < 10000 && gm->playerLevel < 4; ++step) gm->Do(PayIntoTank, 3);
    ASSERT_EQ(gm->playerLevel, 4);
    fx.Run(0.1);
    EXPECT_TRUE(pad->ActiveInHierarchy()) << "the last tank wins the island";
}

// The lagoon's first tank must be paid from the coins brought, or nothing could be done there.
TEST(Trip, ThePadWaitsForTheFare) {
    SceneFixture fx(RegisterGameTypes);
    Won(fx.Prefs(), "");
    fx.Prefs().SetInt("coinAmountKey", 399);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(1);
    SceneObject* pad = fx.Find("/Trip/Pad");
    ASSERT_TRUE(pad->ActiveInHierarchy()) << "won, the pad shows";
    fx.Find("/Player")->SetPosition(pad->Position());
    fx.Run(3);
    EXPECT_FALSE(pad->GetComponent<TripPad>()->Sailing());
    EXPECT_EQ(fx.Prefs().GetInt("mapIDkey", 0), 0);
    // One fish netted and sold at the market brings the wallet past the fare.
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    gm->Do(Catch, 0, false);
    gm->Do(SellAtMarket, 0, false, false);
    ASSERT_GE(gm->coinAmount, 400);
    fx.Run(1);
    EXPECT_TRUE(pad->GetComponent<TripPad>()->Sailing()) << "the fare in hand, it sails";
}

TEST(Trip, SailsToTheLagoonWithTheWalletAndItsOwnRecordsAndHome) {
    SceneFixture fx(RegisterGameTypes);
    Won(fx.Prefs(), "");
    fx.Prefs().SetInt("coinAmountKey", 4321);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(1);
    ASSERT_NO_FATAL_FAILURE(SailFrom(fx));

    // The lagoon, new: its own first tank unbought, its design prices written, the wallet carried.
    ASSERT_EQ(MapOf(fx.GetScene()), 1);
    EXPECT_EQ(fx.GetRuntime().Switch().Switches(), 1);
    EXPECT_EQ(fx.Prefs().GetInt("mapIDkey", -1), 1);
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->coinAmount, 4321);
    EXPECT_EQ(gm->playerLevel, 0);
    EXPECT_EQ(gm->landExpansionStatus, 0);
    EXPECT_EQ(fx.Prefs().GetInt("map1.tankPriceKey1", -1), 5000);
    EXPECT_EQ(fx.Prefs().GetInt("playerLevelKey", -1), 4) << "the island's own stay the island's";
    EXPECT_FALSE(fx.Find("/Trip/Pad")->ActiveInHierarchy()) << "the lagoon is not won yet";
}

TEST(Trip, AWonLagoonSailsHomeToTheWonIsland) {
    SceneFixture fx(RegisterGameTypes);
    Won(fx.Prefs(), "");
    Won(fx.Prefs(), "map1.");
    fx.Prefs().SetInt("coinAmountKey", 777);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(1);
    ASSERT_NO_FATAL_FAILURE(SailFrom(fx));
    ASSERT_EQ(MapOf(fx.GetScene()), 1);
    EXPECT_EQ(fx.GetScene().Instance<GameManager>()->playerLevel, 4) << "the lagoon's own records";
    fx.Run(1);
    ASSERT_NO_FATAL_FAILURE(SailFrom(fx));

    ASSERT_EQ(MapOf(fx.GetScene()), 0);
    EXPECT_EQ(fx.Prefs().GetInt("mapIDkey", -1), 0);
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    EXPECT_EQ(gm->coinAmount, 777);
    EXPECT_EQ(gm->playerLevel, 4);
    EXPECT_EQ(gm->landExpansionStatus, 1);
}

// The guidance leads out to a map not won yet and home from a won one, never back and forth
// between two won maps.
TEST(Trip, TheGuidanceLeadsOutToAMapNotWonYetAndHomeFromAWonOne) {
    const char* const kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";
    struct Case {
        const char* name;
        const char* scene;
        bool lagoonWon;
        bool leads;
    } cases[] = {
        {"the island, the lagoon still to win", kIsland, false, true},
        {"the island, the lagoon won too", kIsland, true, false},
        {"the lagoon won, home", kLagoon, true, true},
    };
    for (const Case& c : cases) {
        SceneFixture fx(RegisterGameTypes);
        Won(fx.Prefs(), "");
        if (c.lagoonWon) Won(fx.Prefs(), "map1.");
        fx.Prefs().SetInt("coinAmountKey", 5000);
        ASSERT_TRUE(fx.Load(c.scene)) << fx.Error();
        fx.Run(1);
        const std::string step = fx.GetScene().Instance<Guidance>()->StepText();
        EXPECT_EQ(step.rfind("Sail ", 0) == 0, c.leads) << c.name << ": " << step;
    }
}

}  // namespace
}  // namespace netful
