// Coming back to the shipped island after time away: a hired cashier sold from the tanks for the
// time since the save's last stamp, once, and the player is welcomed with it; a clock set back
// pays nothing and one set far forward pays the cap. And the cashier at work: hired on its pad,
// serving the line while the player is nowhere near the counter.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "platform/UI.h"
#include "platform/WallClock.h"
#include "presentation/WelcomeBack.h"
#include "shop/Cashier.h"
#include "shop/TimeAway.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr int64_t kLastSeen = 100000;  // the save's stamp

class FakeClock : public WallClock {
public:
    int64_t NowSeconds() override { return TimeAway::kStampEpoch + now; }
    int64_t now = kLastSeen;  // seconds since the stamp's epoch
};

class TimeAwayIsland : public ::testing::Test {
protected:
    TimeAwayIsland() : fx(RegisterGameTypes) {}

    // Two tanks bought, 8 fish in each (two of the second rare), 100 coins, last seen at kLastSeen.
    void SetUp() override {
        for (auto [key, value] : {std::pair{"sessioncountkey", 3},
                                  {"playerLevelKey", 2},
                                  {"tankStatusKey0", 1},
                                  {"tankStatusKey1", 1},
                                  {"tankFishCountsKey0", 8},
                                  {"tankFishCountsKey1", 8},
                                  {"tankRareFishCountsKey1", 2},
                                  {"coinAmountKey", 100},
                                  {"cashierHiredKey", 1}})
            fx.Prefs().SetInt(key, value);
    }
    void Launch(bool first = true) {
        if (first && stamped) fx.Prefs().SetInt("lastSeenTimeKey", static_cast<int>(kLastSeen));
        if (first)
            ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        else
            ASSERT_TRUE(fx.Restart()) << fx.Error();
        fx.GetScene().Provide<WallClock>(&clock);
        fx.Step();
        away = fx.GetScene().Instance<TimeAway>();
        gm = fx.GetScene().Instance<GameManager>();
    }
    int Stored(const std::string& key) { return fx.Prefs().GetInt(key, -1); }
    WelcomeBack& Welcome() { return *fx.GetScene().Instance<WelcomeBack>(); }

    SceneFixture fx;
    FakeClock clock;
    bool stamped = true;
    TimeAway* away = nullptr;
    GameManager* gm = nullptr;
};

// Ten minutes: ten customers, taking turns at the two tanks, the ordinary fish first.
TEST_F(TimeAwayIsland, TenMinutesAwaySellTenFishOnceWithTheStampInTheSameFrame) {
    clock.now = kLastSeen + 600;
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The sale and the new stamp are in the first frame's commit together.
    EXPECT_EQ(Stored("coinAmountKey"), 100 + 5 * 75 + 5 * 150);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 3);
    EXPECT_EQ(Stored("tankFishCountsKey1"), 3);
    EXPECT_EQ(Stored("tankRareFishCountsKey1"), 2);
    EXPECT_EQ(Stored("soldCountsKey1"), 5);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen + 600);
    // The coins wait at the stash: the bar shows them once they are collected.
    EXPECT_EQ(gm->coinAmount, 1225);
    EXPECT_EQ(gm->coinsAtStash, 1125);
    fx.Step();
    ASSERT_TRUE(Welcome().Shown());
    EXPECT_EQ(Welcome().txtAway->text, "Away 10 min");
    EXPECT_EQ(Welcome().txtCoins->text, "+1125");
    EXPECT_EQ(Welcome().txtSold->text, "Your cashier sold 10 fish");
    fx.Step();
    auto* guide = fx.GetScene().Instance<Guidance>();
    EXPECT_EQ(guide->StepText(), "Collect your earnings");
    EXPECT_TRUE(guide->TargetIsButton());
    Welcome().btnCollect->Click();
    EXPECT_FALSE(Welcome().Shown());

    // A relaunch at the same time (a crash after paying, or a second launch) pays nothing more.
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    EXPECT_EQ(away->paid.customers, 0);
    EXPECT_EQ(Stored("coinAmountKey"), 1225);
    fx.Step();
    EXPECT_FALSE(Welcome().Shown());
}

TEST_F(TimeAwayIsland, AClockSetBackPaysNothingAndTheStampDoesNotFollowIt) {
    clock.now = kLastSeen - 3600;
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Stored("coinAmountKey"), 100);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen);
    fx.Run(3);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen);
    fx.Step();
    EXPECT_FALSE(Welcome().Shown());
    // Set right again a minute after the stamp: that minute is paid, not the hour back.
    clock.now = kLastSeen + 60;
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    EXPECT_EQ(away->paid.customers, 1);
    EXPECT_EQ(Stored("coinAmountKey"), 175);
}

TEST_F(TimeAwayIsland, AClockFarForwardPaysTheCapOnceAndNothingWhenItIsSetRight) {
    clock.now = kLastSeen + 1000000000;
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(away->paid.secondsCounted, 7200);
    // 120 customers would come in the two hours; the 16 fish stocked are all there is.
    EXPECT_EQ(away->paid.customers, 16);
    EXPECT_EQ(Stored("coinAmountKey"), 100 + 8 * 75 + 6 * 150 + 2 * 150 * 5);
    EXPECT_EQ(Stored("tankFishCountsKey1"), 0);
    EXPECT_EQ(Stored("tankRareFishCountsKey1"), 0);
    EXPECT_EQ(Stored("rareSoldCountsKey1"), 2);
    clock.now = kLastSeen + 7200;
    fx.Prefs().SetInt("tankFishCountsKey0", 8);
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    EXPECT_EQ(away->paid.customers, 0);
}

TEST_F(TimeAwayIsland, WithoutACashierTheShopSellsNothingAwayAndNobodyIsWelcomed) {
    fx.Prefs().SetInt("cashierHiredKey", 0);
    clock.now = kLastSeen + 3600;
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Stored("coinAmountKey"), 100);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 8);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen + 3600);
    fx.Step();
    EXPECT_FALSE(Welcome().Shown());
}

// A save from before the stamp was never seen leaving: it is not paid for all time since 2025.
TEST_F(TimeAwayIsland, ASaveWithNoStampPaysNothingAndIsStampedFromNowOn) {
    stamped = false;
    clock.now = kLastSeen + 3600;
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(Stored("coinAmountKey"), 100);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen + 3600);
    clock.now += 5;
    fx.Run(2);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen + 3605);
}

// A page hidden for half an hour, the game still loaded: the fish in the glass are sold as after a
// launch, and the customers already on their way for them find the tanks empty and pay nothing.
TEST_F(TimeAwayIsland, BackAfterThePageWasHiddenTheFishInTheGlassAreSoldOnce) {
    clock.now = kLastSeen;
    ASSERT_NO_FATAL_FAILURE(Launch());
    fx.Run(1.5);
    EXPECT_EQ(away->paid.customers, 0);
    clock.now += 1800;
    fx.Run(1.1);
    EXPECT_EQ(away->paid.customers, 16);
    EXPECT_EQ(gm->coinAmount, 100 + 3000);
    EXPECT_EQ(Stored("coinAmountKey"), 3100);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 0);
    EXPECT_EQ(Stored("lastSeenTimeKey"), kLastSeen + 1800);
    EXPECT_TRUE(Welcome().Shown());
    fx.Run(60);
    EXPECT_EQ(gm->coinAmount, 3100) << "no fish is sold twice";
    EXPECT_EQ(fx.GetScene().Instance<Cashier>()->served, 0);
}

}  // namespace
}  // namespace netful
