/*
 * Checks how standing on a pad turns coins into a built tank or an opened piece of land. The tests
 * launch the shop, stand the player on a pad, let game time run, and then compare coins, the price
 * still due, stored keys, sounds and which objects are shown. Coins and price are tied together:
 * what leaves one must come off the other. A starting state meant to come from the save has to be
 * in Prefs before Launch, and Relaunch shows what the save kept.
 */
#include "ShopFixture.h"

namespace netful {
namespace {

using PurchasePad = ShopTest;

TEST_F(PurchasePad, OneStepTakesMoreCoinsAboveEachPriceThreshold) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Standing on the pad without coins: the wait passes and nothing is paid.
    gm->coinAmount = 0;
    StandOnPad("/Shop/Tanks/Tank0/Pad");
    // A step takes 1 coin at a price of 500, 3 at 501, 6 at 1003 and 11 at 5006, so exactly 500
    // still pays the lowest rate. In the last row the step is 3 with 2 coins held: the price drops
    // to 597 and the coins stop at 0.
    struct Case {
        int price, coins, coinsAfter, priceAfter;
    } cases[] = {
        {500, 100, 99, 499},   {501, 100, 97, 498}, {1003, 100, 94, 997},
        {5006, 100, 89, 4995}, {600, 2, 0, 597},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        lm->tankPrice[0] = c.price;
        gm->coinAmount = c.coins;
        // Calling the handler by hand pays one step per case, with no frames run in between.
        pc->OnTriggerStay(*fx.Find("/Shop/Tanks/Tank0/Pad")->GetComponent<Collider>());
        EXPECT_EQ(gm->coinAmount, c.coinsAfter);
        EXPECT_EQ(lm->tankPrice[0], c.priceAfter);
        EXPECT_EQ(Stored("tankPriceKey0"), c.priceAfter);
        EXPECT_EQ(Stored("coinAmountKey"), c.coinsAfter);
        EXPECT_EQ(Label("/Shop/Tanks/Tank0/Pad/Price"), std::to_string(c.priceAfter));
    }
    // Without coins a step does nothing.
    gm->coinAmount = 0;
    pc->OnTriggerStay(*fx.Find("/Shop/Tanks/Tank0/Pad")->GetComponent<Collider>());
    EXPECT_EQ(lm->tankPrice[0], 597);
}

TEST_F(PurchasePad, PayingATankOffBuildsItRaisesTheLevelAndOpensTheNextTank) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    StandOnPad("/Shop/Tanks/Tank0/Pad");
    fx.Run(1.2);  // 50 coins at one a step
    EXPECT_EQ(gm->coinAmount, 50);
    EXPECT_EQ(gm->playerLevel, 1);
    EXPECT_EQ(Stored("playerLevelKey"), 1);
    EXPECT_EQ(Stored("tankStatusKey0"), 1);
    EXPECT_FALSE(Shown("/Shop/Tanks/Tank0/Pad"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank0/Built"));
    EXPECT_TRUE(Shown("/Shop/FishStoreArea"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank1"));
    EXPECT_EQ(Label("/Shop/Tanks/Tank1/Pad/Price"), "200");
    EXPECT_EQ(Played("unlockMarket"), 1);
    EXPECT_EQ(Played("marketBuyProgression"), 5) << "at 40, 30, 20, 10 and 0";
    EXPECT_TRUE(Shown("/Land/WallV1"));

    // The second tank swaps the land walls.
    gm->coinAmount = 300;
    StandOnPad("/Shop/Tanks/Tank1/Pad");
    fx.Run(4.5);
    EXPECT_EQ(gm->playerLevel, 2);
    EXPECT_FALSE(Shown("/Land/WallV1"));
    EXPECT_TRUE(Shown("/Land/WallV2"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank2"));

    // The last tank of the map opens no further one.
    lm->tankStatus[2] = 1;
    gm->playerLevel = 3;
    lm->RevealForSale(3);
    // At a price of 1 a single step pays the tank off, so 0.1 s is enough.
    lm->tankPrice[3] = 1;
    StandOnPad("/Shop/Tanks/Tank3/Pad");
    fx.Run(0.1);
    EXPECT_EQ(gm->playerLevel, 4);
    EXPECT_EQ(lm->tankStatus[3], 1);
}

TEST_F(PurchasePad, TheLandPadTakesOneCoinAStepAndNothingOnceTheLandIsOpen) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    StandOnPad("/Land/ExpandPad");
    fx.Run(0.2);
    // The number of steps in 0.2 s is measured, not assumed; price and label must have dropped by
    // the same amount.
    int paid = 100 - gm->coinAmount;
    EXPECT_EQ(gm->expandPrice, 30 - paid);
    EXPECT_EQ(Label("/Land/ExpandPad/Price"), std::to_string(30 - paid));
    EXPECT_EQ(Played("marketBuyProgression"), 0);
    fx.Run(1.0);
    EXPECT_EQ(gm->landExpansionStatus, 1);
    EXPECT_EQ(Stored("landExpandStatuskey"), 1);
    EXPECT_EQ(Played("unlockMarket"), 1) << "the new land opens with the tank's sound";
    EXPECT_FALSE(Shown("/Land/WallV2"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank2"));
    // 100 less the price of 30. The run lasts longer than 30 one-coin steps need, so a pad that
    // went on charging would show here.
    EXPECT_EQ(gm->coinAmount, 70) << "the paid land takes no more coins";
    EXPECT_EQ(gm->expandPrice, 0);
    EXPECT_FALSE(Shown("/Land/ExpandPad")) << "a paid pad goes, rather than showing 0";
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_FALSE(Shown("/Land/ExpandPad"));
}

// With the land paid first, the second tank opens the first wall and leaves the second down.
TEST_F(PurchasePad, TheSecondTankAfterTheLandLeavesTheSecondWallDown) {
    fx.Prefs().SetInt("playerLevelKey", 1);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    fx.Prefs().SetInt("landExpandStatuskey", 1);
    fx.Prefs().SetInt("coinAmountKey", 300);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_FALSE(Shown("/Land/WallV2"));
    StandOnPad("/Shop/Tanks/Tank1/Pad");
    fx.Run(4.5);
    EXPECT_EQ(gm->playerLevel, 2);
    EXPECT_FALSE(Shown("/Land/WallV1"));
    // Bought before the land, this tank puts the second wall up; here the land is already open, so
    // the wall must stay down.
    EXPECT_FALSE(Shown("/Land/WallV2"));
}

TEST_F(PurchasePad, APartlyPaidLandKeepsWhatIsStillDueAcrossALaunch) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    StandOnPad("/Land/ExpandPad");
    fx.Run(0.2);
    StepOut();
    int due = gm->expandPrice;
    // At least one coin must have gone in, or the relaunch would merely find the full starting
    // price of 30 again.
    ASSERT_LT(due, 30);
    EXPECT_EQ(Stored("expandPriceKey"), due);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(gm->expandPrice, due);
}

}  // namespace
}  // namespace netful
