// The rules' verbs against the behaviours that hold the same rules today: one step of the
// behaviour leaves the game as the verb leaves the state it read before, so the behaviours can
// move onto the verbs without changing a game.
#include <functional>

#include "ShopFixture.h"
#include "rules/Verbs.h"
#include "shop/TrolleyStack.h"
#include "shop/TrolleyUnload.h"
#include "state/SceneRules.h"

namespace netful {
namespace {

class VerbsAgree : public ShopTest {
protected:
    // The behaviour's step, and the verb that must do the same to the state read before it.
    void Agree(const std::function<void()>& step,
               const std::function<Events(GameState&, const Rules&)>& verb) {
        const Rules rules = DesignRules(fx.GetScene());
        GameState expected = ReadGameState(fx.GetScene());
        verb(expected, rules);
        step();
        EXPECT_EQ(ReadGameState(fx.GetScene()), expected);
    }
    // One paying step on the pad: the player stands on it and has waited there long enough.
    void StayOn(const char* pad) {
        SceneObject* volume = fx.Find(pad);
        const Vec3 at = volume->Position();
        player->SetPosition({at.x, player->Position().y, at.z});
        pc->padDwell = 0;
        pc->OnTriggerStay(*volume->GetComponent<Collider>());
    }
};

TEST_F(VerbsAgree, ATankPadStepIsPayIntoTank) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    struct {
        int price, coins;
    } rows[] = {{500, 100}, {501, 100}, {1003, 100}, {5006, 100}, {600, 2}, {20, 1}, {1, 5}};
    for (auto row : rows) {
        SCOPED_TRACE(row.price);
        lm->tankPrice[0] = row.price;
        gm->coinAmount = row.coins;
        Agree([&] { StayOn("/Shop/Tanks/Tank0/Pad"); },
              [](GameState& s, const Rules& r) { return PayIntoTank(s, r, 0); });
    }
    EXPECT_EQ(lm->tankStatus[0], 1) << "the last row buys the tank";
}

TEST_F(VerbsAgree, ALandPadStepIsPayForLand) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (auto [price, coins] : {std::pair{30, 10}, std::pair{11, 1}, std::pair{1, 3}, std::pair{0, 3}}) {
        SCOPED_TRACE(price);
        if (gm->landExpansionStatus != 1) gm->expandPrice = price;
        gm->coinAmount = coins;
        Agree([&] { StayOn("/Land/ExpandPad"); }, PayForLand);
    }
    EXPECT_EQ(gm->landExpansionStatus, 1);
}

TEST_F(VerbsAgree, StoringAFishIsStockTankRareOnesFirst) {
    fx.Prefs().SetInt("playerLevelKey", 1);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    ASSERT_NO_FATAL_FAILURE(Launch());
    Carry(0, 3);
    fm->playerRareFishCounts[0] = 1;
    fm->SetPlayerFishCount();
    player->SetPosition(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position());
    fx.Step(2);
    ASSERT_TRUE(pc->storing);
    for (int fish = 0; fish < 3; ++fish) {
        SCOPED_TRACE(fish);
        pc->fishStoreDelayTime = 0.7f;  // the next fish is due
        Agree([&] { pc->StoreFish(); }, [](GameState& s, const Rules& r) { return StockTank(s, r, 0); });
    }
    EXPECT_FALSE(pc->storing) << "the tank is full";
}

TEST_F(VerbsAgree, ATrolleyFishToMarketIsSellAtMarket) {
    fx.Prefs().SetInt("playerLevelKey", 2);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    fx.Prefs().SetInt("tankStatusKey1", 1);
    ASSERT_NO_FATAL_FAILURE(Launch());
    Carry(1, 1);
    Carry(0, 1);
    fm->playerRareFishCounts[0] = 1;
    fm->SetPlayerFishCount();
    StackTrolleyFish(*gm, *fm, 2);
    StackTrolleyFish(*gm, *fm, 1, true);
    // Top first: the rare sunny, then the bluefin.
    for (auto fish : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(fish.first);
        pc->fishStoreDelayTime = 0.55f;
        Agree([&] { fx.Get<TrolleyUnload>("/Shop/FishStoreArea")->Step(*pc); },
              [fish](GameState& s, const Rules& r) {
                  return SellAtMarket(s, r, fish.first, fish.second, false);
              });
    }
    EXPECT_EQ(gm->trolleyFishCount, 0);
}

TEST_F(VerbsAgree, TheSaleAtTheCounterIsSellToCustomerForEachInLine) {
    fx.Prefs().SetInt("playerLevelKey", 1);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    ASSERT_NO_FATAL_FAILURE(Launch());
    Carry(0, 2);
    fm->playerRareFishCounts[0] = 1;
    fm->SetPlayerFishCount();
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(1.5);
    ASSERT_EQ(fm->tankFishCounts[0], 2);
    StepOut();
    fx.Run(12);  // both customers come, take a fish and wait in the line
    ASSERT_EQ(cm->customersInQueue.size(), 2u);
    // The rare fish went in first, so the newest, taken first, is the common one.
    Agree([&] { pc->OnTriggerEnter(*fx.Find("/Shop/Counter")->GetComponent<Collider>()); },
          [](GameState& s, const Rules& r) {
              Events events = SellToCustomer(s, r, 0, false);
              for (Event& e : SellToCustomer(s, r, 0, true)) events.push_back(e);
              return events;
          });
    EXPECT_EQ(fm->soldCounts[0], 1);
    EXPECT_EQ(fm->rareSoldCounts[0], 1);
}

}  // namespace
}  // namespace netful
