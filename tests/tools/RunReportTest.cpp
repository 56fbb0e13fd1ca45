// The run's counts, read frame by frame from a small shop played by hand.
#include "tests/shop/ShopFixture.h"
#include "tools/RunReport.h"

namespace netful {
namespace {

class RunReport : public ShopTest {
protected:
    void SetUp() override {
        fx.Prefs().SetInt("playerLevelKey", 1);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        ASSERT_NO_FATAL_FAILURE(Launch());
        counter.AfterFrame(fx.GetScene());
    }
    void Play(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            fx.Step();
            counter.AfterFrame(fx.GetScene());
        }
    }
    void GoTo(const std::string& path, double seconds) {
        player->SetPosition(fx.Find(path)->Position());
        Play(seconds);
    }
    RunCounter counter;
};

// Four landed fish: three stored by hand and bought at the counter, one sold at the market.
// Each is one sale, though a stored fish leaves the trolley too.
TEST_F(RunReport, EveryFishSoldCountsOnceWhereverItWasSold) {
    Carry(0, 4);
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    Play(0.5);
    ASSERT_EQ(gm->trolleyFishCount, 4);
    GoTo("/Shop/Tanks/Tank0/Built/Store", 3);
    ASSERT_EQ(fm->tankFishCounts[0], 3);
    GoTo("/Shop/FishStoreArea", 2);
    ASSERT_EQ(gm->trolleyFishCount, 0);
    player->SetPosition(Vec3(0, 0, -30));
    Play(12);
    ASSERT_EQ(cm->customersInQueue.size(), 3u);
    GoTo("/Shop/Counter", 1);
    ASSERT_EQ(fm->tankFishCounts[0], 0);
    player->SetPosition(Vec3(0, 0, -30));
    Play(8);
    EXPECT_EQ(counter.Tally().customersServed, 3);
    EXPECT_EQ(counter.Tally().fishStored, 3);
    EXPECT_EQ(counter.Tally().fishSold, 4);
}

}  // namespace
}  // namespace netful
