// The cashier of the shipped island: for hire from the second tank on, hired by standing on its
// pad, and then serving the line at the counter as the player would while the player is far
// away, the player still able to serve too.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "shop/Cashier.h"
#include "shop/CustomerManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

class CashierIsland : public ::testing::Test {
protected:
    CashierIsland() : fx(RegisterGameTypes) {}

    void Launch(int tanks, int coins, bool hired, int stocked) {
        fx.Prefs().SetInt("sessioncountkey", 3);
        fx.Prefs().SetInt("playerLevelKey", tanks);
        fx.Prefs().SetInt("coinAmountKey", coins);
        fx.Prefs().SetInt("cashierHiredKey", hired ? 1 : 0);
        for (int t = 0; t < tanks; ++t) fx.Prefs().SetInt("tankStatusKey" + std::to_string(t), 1);
        fx.Prefs().SetInt("tankFishCountsKey0", stocked);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step(2);
        gm = fx.GetScene().Instance<GameManager>();
        cashier = fx.GetScene().Instance<Cashier>();
        pad = fx.Find("/CashierPad");
    }
    // The player's feet on the middle of `where`.
    void StandOn(SceneObject& where) {
        SceneObject& player = *fx.Find("/Player");
        player.SetPosition(Vec3(where.Position().x, player.Position().y, where.Position().z));
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    Cashier* cashier = nullptr;
    SceneObject* pad = nullptr;
};

TEST_F(CashierIsland, IsForHireFromTheSecondTankAndHiredByStandingOnItsPad) {
    ASSERT_NO_FATAL_FAILURE(Launch(1, 5000, false, 0));
    EXPECT_FALSE(pad->ActiveSelf());
    gm->playerLevel = 2;
    fx.Step();
    ASSERT_TRUE(pad->ActiveSelf());
    EXPECT_FALSE(fx.Find("/Cashier/Model")->ActiveSelf());
    StandOn(*pad);
    fx.Run(20);
    EXPECT_TRUE(cashier->hired);
    EXPECT_EQ(gm->coinAmount, 5000 - 1500);
    EXPECT_EQ(fx.Prefs().GetInt("cashierHiredKey", 0), 1);
    EXPECT_EQ(fx.Prefs().GetInt("coinAmountKey", 0), 3500);
    EXPECT_FALSE(pad->ActiveSelf());
    EXPECT_TRUE(fx.Find("/Cashier/Model")->ActiveSelf());
}

// A part payment is kept for the next launch, as the other pads keep theirs.
TEST_F(CashierIsland, APartPaymentIsStillPaidAfterARelaunch) {
    ASSERT_NO_FATAL_FAILURE(Launch(2, 100, false, 0));
    StandOn(*pad);
    fx.Run(5);
    EXPECT_EQ(gm->coinAmount, 0);
    EXPECT_EQ(cashier->price, 1400);
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step(2);
    EXPECT_EQ(fx.GetScene().Instance<Cashier>()->price, 1400);
    EXPECT_EQ(fx.Find("/CashierPad/Price")->GetComponent<Text>()->text, "1400");
}

// The launch orders a customer for each stocked fish; the player never leaves the dock, and
// every one of them pays the cashier, leaving the notes at the stash.
TEST_F(CashierIsland, ServesEveryWaitingCustomerWhileThePlayerIsFarFromTheCounter) {
    ASSERT_NO_FATAL_FAILURE(Launch(2, 100, true, 3));
    fx.Run(60);
    EXPECT_EQ(cashier->served, 3);
    EXPECT_EQ(fx.Prefs().GetInt("soldCountsKey0", 0), 3);
    EXPECT_EQ(fx.Prefs().GetInt("tankFishCountsKey0", -1), 0);
    EXPECT_EQ(gm->coinAmount, 100 + 3 * 75);
    EXPECT_EQ(fx.Prefs().GetInt("coinAmountKey", 0), 325);
    EXPECT_EQ(gm->coinsAtStash, 225) << "the money waits at the stash to be collected";
    EXPECT_GT(gm->moneyStashCollectArea->ChildCount(), 0);
    EXPECT_EQ(fx.GetScene().Instance<CustomerManager>()->customerCountCurrent, 0);
}

// The player boards and sails out past the dock, thumb on the stick, while the customers the
// launch ordered come to the counter: the cashier serves every one of them.
TEST_F(CashierIsland, ServesTheLineWhileThePlayerIsOutAtSea) {
    ASSERT_NO_FATAL_FAILURE(Launch(2, 100, true, 3));
    StandOn(*gm->boatAreaL);
    fx.Run(1.5);
    ASSERT_TRUE(gm->inBoat) << "the player never boarded";
    const Vec3 dock = gm->boatObject->Position();
    Input& in = fx.GetScene().Service<Input>();
    const Vec2 stick{540, 600};
    in.Push({PointerPhase::Down, 0, stick});
    fx.Step();
    in.Push({PointerPhase::Move, 0, stick + Vec2(0, 200)});  // straight up the screen: out to sea
    fx.Run(8);
    in.Push({PointerPhase::Up, 0, stick + Vec2(0, 200)});
    fx.Step();
    ASSERT_TRUE(gm->inBoat);
    ASSERT_GT(glm::length(gm->boatObject->Position() - dock), 10.0f) << "the boat never left the dock";
    fx.Run(60);
    EXPECT_TRUE(gm->inBoat) << "still at sea";
    EXPECT_EQ(cashier->served, 3);
    EXPECT_EQ(fx.Prefs().GetInt("soldCountsKey0", 0), 3);
    EXPECT_EQ(gm->coinsAtStash, 3 * 75) << "the money waits at the stash";
}

}  // namespace
}  // namespace netful
