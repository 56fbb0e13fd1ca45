#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "shop/CustomerController.h"
#include "shop/FishMoveInTank.h"
#include "shop/MoneyStack.h"

namespace netful {
namespace {

class SellCounter : public ShopTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch()); }
    // Three customers in the line holding fish of 30, 20 and 10 coins from tanks 2, 1 and 0, in
    // that order.
    void LineUpThree() {
        for (int kind : {3, 2, 1}) {
            SceneObject* fish = fx.GetScene().Instantiate(*fx.Find("Fish" + std::to_string(kind)),
                                                          Vec3(0, 2, 0), Quat(1, 0, 0, 0));
            Tank(kind - 1).items.emplace_back(fish);
            fm->tankFishCounts[kind - 1] = 1;
        }
        for (int kind : {3, 2, 1}) {
            cm->StartRoutine(cm->SpawnCustomer(Vec3(0, 0, 0), kind - 1));
            fx.Run(0.5);
        }
        fx.Run(5.5);
        ASSERT_EQ(cm->customersInQueue.size(), 3u);
    }
    int Notes() { return fx.Find("/Shop/Stash/Notes")->ChildCount(); }
};

// A still customer whose money stack can be watched.
SceneObject* StillCustomer(SceneFixture& fx) {
    SceneObject* c = fx.GetScene().Instantiate(*fx.Find("Customer"), Vec3(-30, 0, -12), Quat(1, 0, 0, 0));
    // With its controller disabled the customer does not walk off, but moveToExit can still be
    // read from it.
    c->GetComponent<CustomerController>()->enabled = false;
    return c;
}

TEST_F(SellCounter, AMoneyStackLaysNineNotesALayerThenReleasesItsCustomer) {
    struct Case {
        int count;
        double release;
    } cases[] = {{1, 1.9}, {2, 2.8}, {0, 1.0}};
    Vec3 s = fx.Find("/Shop/Stash/StackStart")->Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SceneObject* customer = StillCustomer(fx);
        auto* cc = customer->GetComponent<CustomerController>();
        int before = Notes();
        pc->StartRoutine(CreateMoneyStack(gm, customer->Self(), c.count));
        EXPECT_EQ(Notes() - before, c.count > 0 ? 1 : 0) << "the first note at once";
        fx.Run(0.1);
        EXPECT_EQ(Notes() - before, c.count > 0 ? 2 : 0) << "then one every 0.1 s";
        fx.Run(c.release - 0.1 - 0.05);
        EXPECT_FALSE(cc->moveToExit);
        fx.Run(0.1);
        EXPECT_TRUE(cc->moveToExit);
        ASSERT_EQ(Notes() - before, 9 * c.count);
        SceneObject* notes = fx.Find("/Shop/Stash/Notes");
        for (int n = 0; n < 9 * c.count; ++n) {
            int layer = n / 9, row = (n % 9) / 3, column = n % 3;
            Vec3 slot{s.x + 0.5f * column, s.y + 0.2f * layer, s.z - 0.4f * row};
            EXPECT_LT(glm::length(notes->GetChild(before + n)->Position() - slot), 1e-3f) << n;
        }
    }
}

TEST_F(SellCounter, EveryWaitingCustomerPaysOnceAndTheCoinsAreStoredAtTheSale) {
    ASSERT_NO_FATAL_FAILURE(LineUpThree());
    StandIn("/Shop/Counter");
    EXPECT_EQ(gm->coinAmount, 160);
    EXPECT_EQ(Stored("coinAmountKey"), 160) << "closing the game now loses nothing";
    EXPECT_EQ(fm->tankFishCounts[0], 0);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 0) << "nor sells the fish twice after a relaunch";
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "100") << "shown at the stash";
    EXPECT_TRUE(Shown("/Shop/Counter/Marker"));
    EXPECT_EQ(Played("coinFlipping"), 1) << "one sound for the whole line paying";
    fx.Run(0.5);
    StepOut();
    EXPECT_FALSE(Shown("/Shop/Counter/Marker"));

    // Back while they still wait: nobody pays again.
    StandIn("/Shop/Counter");
    EXPECT_EQ(gm->coinAmount, 160);
    StepOut();
    fx.Run(3.3);  // 3.7 s after the sale
    EXPECT_EQ(Notes(), 3 * 27) << "three stacks of three layers";
    for (auto& c : cm->customersInQueue) EXPECT_TRUE(c->GetComponent<CustomerController>()->moveToExit);

    // Everyone leaves, lowering no count again.
    fm->tankFishCounts[0] = 2;
    fx.Run(3.0);
    EXPECT_TRUE(cm->customersInQueue.empty());
    EXPECT_EQ(fm->tankFishCounts[0], 2);

    EXPECT_EQ(Played("coinFlipping"), 1) << "nobody paid again";
    StandIn("/Shop/Stash");
    EXPECT_EQ(Played("coinFlyToStorage"), 1) << "the notes fly to the player";
    // The label counts up as the notes arrive, never down, and ends on the coins.
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "100");
    int shown = 100;
    bool between = false;
    for (int frame = 0; frame < 60; ++frame) {
        fx.Step();
        int now = std::stoi(Label("/UI/Game/CoinBar/Coins"));
        EXPECT_GE(now, shown);
        between = between || (now > 100 && now < 160);
        shown = now;
    }
    EXPECT_TRUE(between) << "rises, not jumps";
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "160");
    EXPECT_EQ(Notes(), 0);
    StepOut();
    StandIn("/Shop/Stash");
    EXPECT_EQ(Played("coinFlyToStorage"), 1) << "no notes, no sound";
}

// Coins paid at the counter and spent on a pad before the notes are collected: the label spends
// what it shows first and never goes below 0, and the notes then bring what is left of them.
TEST_F(SellCounter, CoinsSpentBeforeTheNotesAreCollectedNeverShowBelowNothing) {
    ASSERT_NO_FATAL_FAILURE(LineUpThree());
    StandIn("/Shop/Counter");
    StepOut();
    ASSERT_EQ(gm->coinAmount, 160);
    ASSERT_EQ(Label("/UI/Game/CoinBar/Coins"), "100");
    lm->tankPrice[0] = 100000;
    StandOnPad("/Shop/Tanks/Tank0/Pad");
    for (int frame = 0; frame < 600 && gm->coinAmount > 40; ++frame) fx.Step();
    ASSERT_LE(gm->coinAmount, 40);
    StepOut();
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), std::to_string(std::max(0, gm->coinAmount - 60)));
    const int left = gm->coinAmount;
    fx.Run(3.5);  // the stacks are laid
    StandIn("/Shop/Stash");
    fx.Run(1.0);
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), std::to_string(left));
}

TEST_F(SellCounter, AnEmptyLinePaysNothingAndTheStashStillShowsTheCoins) {
    gm->coinAmount = 123;
    gm->StoreCoins();
    StandIn("/Shop/Counter");
    EXPECT_FALSE(Shown("/Shop/Counter/Marker"));
    EXPECT_EQ(gm->coinAmount, 123);
    StepOut();
    StandIn("/Shop/Stash");
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "123");
    EXPECT_EQ(Stored("coinAmountKey"), 123);
}

}  // namespace
}  // namespace netful

namespace netful {
namespace {

// Coins at the top of the range stay there through a sale, and the game says so once.
TEST_F(SellCounter, CoinsAtTheLimitStayThereAndTheGameSaysSoOnce) {
    ASSERT_NO_FATAL_FAILURE(LineUpThree());
    gm->coinAmount = INT_MAX - 20;
    gm->StoreCoins();
    StandIn("/Shop/Counter");
    EXPECT_EQ(gm->coinAmount, INT_MAX);
    EXPECT_EQ(Stored("coinAmountKey"), INT_MAX);
    std::vector<std::string> told = fx.GetRuntime().GetNotices().Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "coins reached the limit of 2147483647 and stay there; more are not counted");
}

}  // namespace
}  // namespace netful
