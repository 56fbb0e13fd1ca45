// The delivery boat on the shipped island: for sale on the new land once it is paid, and a load
// it carries always ends on the trolley and in the save, even across a relaunch.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/UI.h"
#include "shop/DeliveryBoat.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

class DeliveryIsland : public ::testing::Test {
protected:
    DeliveryIsland() : fx(RegisterGameTypes) {}

    // Two tanks and the land paid for, with coins to spend.
    void Launch(int coins) {
        fx.Prefs().SetInt("playerLevelKey", 2);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        fx.Prefs().SetInt("tankStatusKey1", 1);
        fx.Prefs().SetInt("landExpandStatuskey", 1);
        fx.Prefs().SetInt("coinAmountKey", coins);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        Cache();
    }
    void Cache() {
        gm = fx.GetScene().Instance<GameManager>();
        boat = fx.GetScene().Instance<DeliveryBoat>();
        ASSERT_NE(boat, nullptr);
    }
    void StandAt(const SceneObject& place) {
        fx.Find("/Player")->SetPosition(place.Position());
        fx.Step(2);
    }
    int Stored(const std::string& key) { return fx.Prefs().GetInt(key, -999); }
    // The line over the game, while it shows.
    std::string Notice() {
        SceneObject* notice = fx.Find("/UI/Game/Notice");
        return notice->ActiveSelf() ? notice->GetComponent<Text>()->text : "";
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    DeliveryBoat* boat = nullptr;
};

TEST_F(DeliveryIsland, OnceTheLandIsPaidTheBoatIsBoughtOnItsPadAndStaysBought) {
    ASSERT_NO_FATAL_FAILURE(Launch(2500));
    SceneObject* pad = fx.Find("/DeliveryPad");
    ASSERT_TRUE(pad->ActiveSelf());
    EXPECT_FALSE(fx.Find("/DeliveryBoat/Model")->ActiveSelf());
    StandAt(*pad);
    fx.Run(20);
    EXPECT_TRUE(boat->bought);
    EXPECT_EQ(gm->coinAmount, 2500 - 2000);
    EXPECT_EQ(Stored("coinAmountKey"), 500);
    EXPECT_EQ(Stored("deliveryBoatBoughtKey"), 1);
    EXPECT_FALSE(pad->ActiveSelf());
    EXPECT_TRUE(fx.Find("/DeliveryBoat/Model")->ActiveSelf());
    EXPECT_NE(Notice().find("delivery boat"), std::string::npos) << "the purchase says what it bought";

    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    ASSERT_NO_FATAL_FAILURE(Cache());
    EXPECT_TRUE(boat->bought);
    EXPECT_FALSE(fx.Find("/DeliveryPad")->ActiveSelf());
    EXPECT_TRUE(fx.Find("/DeliveryBoat/Model")->ActiveSelf());
}

TEST_F(DeliveryIsland, TheLandMustBePaidFirstAndNoCoinIsTakenPastWhatThePlayerHas) {
    fx.Prefs().SetInt("landExpandStatuskey", 0);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Step();
    Cache();
    EXPECT_FALSE(fx.Find("/DeliveryPad")->ActiveSelf());
    fx.Prefs().SetInt("landExpandStatuskey", 1);
    fx.Prefs().SetInt("coinAmountKey", 700);
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    Cache();
    StandAt(*fx.Find("/DeliveryPad"));
    fx.Run(10);
    EXPECT_FALSE(boat->bought);
    EXPECT_EQ(gm->coinAmount, 0);
    EXPECT_EQ(boat->price, 1300);
    EXPECT_EQ(Stored("deliveryBoatPriceKey"), 1300) << "a part payment is kept";
}

// Landed fish wait on the trolley while the player sails out again: the delivery boat has
// nothing to fetch, and the trolley still holds one fish per carried fish.
TEST_F(DeliveryIsland, BoardingAgainBeforeTheTrolleyIsUnloadedLeavesItsFishWhereTheyAre) {
    fx.Prefs().SetInt("deliveryBoatBoughtKey", 1);
    fx.Prefs().SetInt("playerCurrentItemkey", 5);
    fx.Prefs().SetInt("playerFishCountsKey0", 5);
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    fx.Run(0.5);
    ASSERT_EQ(gm->trolleyFishCount, 5) << "the carried load waits on the trolley";
    fx.Find("/Sea")->SetActive(false);  // nothing is caught this trip
    StandAt(*gm->boatAreaL);
    fx.Run(1);
    ASSERT_TRUE(gm->inBoat);
    Vec3 moored = fx.Find("/DeliveryBoat")->Position();
    fx.Run(30);
    EXPECT_EQ(fx.Find("/DeliveryBoat")->Position(), moored) << "nothing in the net to fetch";
    EXPECT_EQ(boat->cargo[0], 0);
    EXPECT_EQ(gm->playerCurrentItem, 5);
    EXPECT_EQ(gm->trolleyFishCount, 5);
}

// Out at sea with seven fish in the net: the boat's taking them says so as the net count drops,
// its landing them says so as the trolley's count (seen on the screen, far from the trolley)
// rises, and each line fades after a moment.
TEST_F(DeliveryIsland, TakingALoadAndLandingItAreEachToldWithTheCountsTheyChange) {
    fx.Prefs().SetInt("deliveryBoatBoughtKey", 1);
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    EXPECT_TRUE(fx.Find("/DeliveryBoat/Model")->ActiveSelf());
    FishManager* fm = fx.GetScene().Instance<FishManager>();
    gm->inBoat = true;
    fm->playerFishCounts[0] = 7;
    gm->playerCurrentItem = 7;
    Text* carried = fx.Get<Text>("/UI/Game/Carried");
    Text* trolley = fx.Get<Text>("/UI/Game/TrolleyLoad");
    EXPECT_FALSE(trolley->Object().ActiveSelf()) << "an empty trolley shows no count";
    for (int frame = 0; frame < 60 * 60 && !boat->goShop; ++frame) fx.Step();
    ASSERT_TRUE(boat->goShop) << "never reached the net";
    EXPECT_EQ(Notice(), "The delivery boat took 7 fish to market");
    EXPECT_EQ(carried->text, std::to_string(gm->playerCurrentItem) + "/" + std::to_string(gm->playerCapacity));
    EXPECT_EQ(gm->playerCurrentItem, 0);
    // Ashore now, so that no fish swims into the net while the boat sails to the dock.
    gm->inBoat = false;

    for (int frame = 0; frame < 60 * 60 && boat->goShop; ++frame) fx.Step();
    ASSERT_FALSE(boat->goShop) << "never reached the dock";
    EXPECT_EQ(Notice(), "The delivery boat put 7 fish on the trolley");
    fx.Step();
    EXPECT_TRUE(trolley->Object().ActiveSelf());
    EXPECT_EQ(trolley->text, "7");
    fx.Run(4);
    EXPECT_EQ(Notice(), "") << "the line fades after a moment";
}

// A game stopped while the boat sailed with a load: the relaunch sails it on to the dock, where
// the load goes onto the trolley and then sells there.
TEST_F(DeliveryIsland, ALoadOnItsWayWhenTheGameStoppedEndsOnTheTrolleyAndInTheSave) {
    fx.Prefs().SetInt("deliveryBoatBoughtKey", 1);
    fx.Prefs().SetInt("deliveryCargoKey0", 2);
    fx.Prefs().SetInt("deliveryCargoKey1", 1);
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    EXPECT_TRUE(boat->goShop);
    for (int frame = 0; frame < 60 * 60 && boat->goShop; ++frame) fx.Step();
    ASSERT_FALSE(boat->goShop) << "never reached the dock";
    EXPECT_EQ(Stored("deliveryCargoKey0"), 0);
    EXPECT_EQ(Stored("deliveryAshoreKey0"), 2);
    EXPECT_EQ(Stored("deliveryAshoreKey1"), 1);
    EXPECT_EQ(gm->trolleyFishCount, 3);
    EXPECT_TRUE(gm->trolleyPos->ActiveSelf()) << "the player is ashore";
    EXPECT_EQ(gm->playerCurrentItem, 0) << "no carried fish made from the cargo";

    // A relaunch now finds the three on the trolley again.
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Run(0.5);
    ASSERT_NO_FATAL_FAILURE(Cache());
    EXPECT_EQ(gm->trolleyFishCount, 3);

    StandAt(*gm->fishStoreArea);
    fx.Run(4);
    EXPECT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(Stored("coinAmountKey"), 3 * 150);
    EXPECT_EQ(Stored("deliveryAshoreKey0"), 0);
    EXPECT_EQ(Stored("deliveryAshoreKey1"), 0);
}

}  // namespace
}  // namespace netful
