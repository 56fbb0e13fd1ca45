// Rare fish ashore: into the tanks, onto the trolley, sold at their factor, and the collection's
// counts and the rare fish themselves kept across launches.
#include "ShopFixture.h"
#include "platform/Render.h"
#include "state/FishStats.h"

namespace netful {
namespace {

class RareSale : public ShopTest {
protected:
    // The stored keys are written before Launch so that the game starts with tanks 0 and 1 already
    // bought and their store areas usable.
    void SetUp() override {
        fx.Prefs().SetInt("playerLevelKey", 2);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        fx.Prefs().SetInt("tankStatusKey1", 1);
        fx.Prefs().SetInt("sessioncountkey", 1);
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    // `n` more fish of `species` carried, `rare` of them its rare form.
    void CarryRare(int species, int n, int rare) {
        // The rare fish are part of `n`, not on top of it: CarryRare(0, 3, 1) gives two plain fish
        // and one rare. SetPlayerFishCount runs last because the rare table is changed directly.
        Carry(species, n);
        fm->playerRareFishCounts[species] += rare;
        fm->SetPlayerFishCount();
    }
    // An empty handle reads as not rare, so a fish that is gone can be passed in; a live one must
    // have FishStats.
    static bool IsRare(const Handle<SceneObject>& fish) {
        return fish && fish->GetComponent<FishStats>()->isRare;
    }
    // Looks at the direct children alone: an effect on the fish itself or deeper down is not
    // found.
    static bool Sparkles(const SceneObject& fish) {
        for (int c = 0; c < fish.ChildCount(); ++c)
            if (fish.GetChild(c)->GetComponent<ParticleEffect>()) return true;
        return false;
    }
};

// Species 0 is worth 10 at the counter and 150 at the market; its rare form four times that.
TEST_F(RareSale, ARareFishGoesIntoItsTankFirstSparklingAndACustomerPaysTheFactor) {
    CarryRare(0, 3, 1);
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(2.0);
    ASSERT_EQ(fm->tankFishCounts[0], 3);
    EXPECT_EQ(fm->tankRareFishCounts[0], 1);
    EXPECT_EQ(Stored("tankRareFishCountsKey0"), 1);
    EXPECT_EQ(fm->playerRareFishCounts[0], 0);
    EXPECT_EQ(Stored("playerRareFishCountsKey0"), 0);
    ASSERT_EQ(Tank(0).items.size(), 3u);
    EXPECT_TRUE(IsRare(Tank(0).items[0]));
    EXPECT_TRUE(Sparkles(*Tank(0).items[0])) << "shown in its tank with its sparkle";
    EXPECT_EQ(Tank(0).items[0]->GetComponent<FishStats>()->fishPrice, 40);
    EXPECT_FALSE(IsRare(Tank(0).items[1]));
    EXPECT_EQ(Tank(0).items[1]->GetComponent<FishStats>()->fishPrice, 10);

    StepOut();
    fx.Run(12.0);  // the three customers take their fish and line up
    ASSERT_EQ(cm->customersInQueue.size(), 3u);
    StandIn("/Shop/Counter");
    // Two plain fish at 10 and the rare one at 4 x 10 make 60, for 160 coins in all.
    EXPECT_EQ(gm->coinAmount, 100 + 10 + 10 + 40);
    EXPECT_EQ(fm->tankRareFishCounts[0], 0);
    EXPECT_EQ(Stored("tankRareFishCountsKey0"), 0);
    // Plain and rare sales are counted apart: three fish sold read as 2 here and 1 in the rare
    // table, not as 3 and 1.
    EXPECT_EQ(fm->soldCounts[0], 2);
    EXPECT_EQ(fm->rareSoldCounts[0], 1);
    EXPECT_EQ(Stored("rareSoldCountsKey0"), 1);
}

TEST_F(RareSale, TheTrolleyCarriesTheRareFishAndTheMarketPaysTheFactor) {
    CarryRare(0, 2, 1);
    CarryRare(1, 1, 1);
    // An ID is the species plus one, so this matches the load above: two fish of species 0 and one
    // of species 1.
    gm->boatObjectIDs = {1, 2, 1};
    fx.Find("/Shop/Trolley")->SetActive(true);
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    fx.Run(0.15);
    ASSERT_EQ(gm->trolleyFishCount, 3);
    int rare = 0;
    for (auto& f : gm->trolleyStackObjects) rare += IsRare(f);
    EXPECT_EQ(rare, 2);
    StandIn("/Shop/FishStoreArea");
    fx.Run(3.0);
    ASSERT_EQ(gm->trolleyFishCount, 0);
    // The one plain fish brings 150 and the two rare ones 600 each, 1350 on top of the starting
    // 100. Both species have the same market price, so the order of sale does not matter.
    EXPECT_EQ(gm->coinAmount, 100 + 150 + 4 * 150 + 4 * 150);
    EXPECT_EQ(fm->playerRareFishCounts, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(fm->soldCounts, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(fm->rareSoldCounts, (std::vector<int>{1, 1, 0, 0}));
}

// A save from before the collection has none of its keys; a damaged one cannot make more rare
// fish than there are fish.
TEST_F(RareSale, AnOldSaveReadsAsNoneAndADamagedOneAsNoMoreRareFishThanFish) {
    // Fish are stored in a tank and with the player, but no rare counts are written, so the
    // relaunch has to read those as 0.
    fx.Prefs().SetInt("tankFishCountsKey0", 2);
    fx.Prefs().SetInt("playerFishCountsKey1", 1);
    fx.Prefs().SetInt("playerCurrentItemkey", 1);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    for (const std::vector<int>* table :
         {&fm->caughtCounts, &fm->rareCaughtCounts, &fm->soldCounts, &fm->rareSoldCounts,
          &fm->playerRareFishCounts, &fm->tankRareFishCounts})
        EXPECT_EQ(*table, (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(Tank(0).items.size(), 2u);
    EXPECT_FALSE(IsRare(Tank(0).items[0]) || IsRare(Tank(0).items[1]));

    // The fish counts stored above still hold, and they are the ceilings: 7 rare fish in a tank of
    // 2 become 2, and 5 among 1 carried become 1. The negative count is raised to 0.
    fx.Prefs().SetInt("tankRareFishCountsKey0", 7);
    fx.Prefs().SetInt("playerRareFishCountsKey1", 5);
    fx.Prefs().SetInt("rareCaughtCountsKey2", -3);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(fm->tankRareFishCounts[0], 2);
    EXPECT_EQ(fm->playerRareFishCounts[1], 1);
    EXPECT_EQ(fm->rareCaughtCounts[2], 0);
}

TEST_F(RareSale, TheCollectionAndTheRareFishSurviveARelaunch) {
    CarryRare(1, 2, 1);
    StandIn("/Shop/Tanks/Tank1/Built/Store");
    // The run is kept short so that one fish is stored and one stays carried. Rare fish go in
    // first, which leaves the plain one with the player.
    fx.Run(0.2);  // one stored, the rare one
    StepOut();
    ASSERT_EQ(fm->tankRareFishCounts[1], 1);
    // CountCaught answers true for the first catch of its kind and false for a repeat; the rare
    // form has a first catch of its own.
    EXPECT_TRUE(fm->CountCaught(0, false));
    EXPECT_FALSE(fm->CountCaught(0, false));
    EXPECT_TRUE(fm->CountCaught(1, true));
    fm->CountSold(3, true);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    // The two plain catches of species 0 are here; the rare catch of species 1 shows in the rare
    // table alone.
    EXPECT_EQ(fm->caughtCounts, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(fm->rareCaughtCounts, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(fm->rareSoldCounts, (std::vector<int>{0, 0, 0, 1}));
    // Of the two fish carried, the plain one is still with the player, so the rare count beside it
    // is 0.
    EXPECT_EQ(fm->playerFishCounts[1], 1);
    EXPECT_EQ(fm->playerRareFishCounts[1], 0);
    ASSERT_EQ(Tank(1).items.size(), 1u);
    EXPECT_TRUE(IsRare(Tank(1).items[0])) << "the tank is rebuilt with its rare fish";
    // Four times the plain price of 20: the rebuilt fish gets its rare price back as well as its
    // mark.
    EXPECT_EQ(Tank(1).items[0]->GetComponent<FishStats>()->fishPrice, 80);
}

}  // namespace
}  // namespace netful
