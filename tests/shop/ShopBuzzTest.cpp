// A sale at the counter or the market and each finished purchase buzz the phone; the player's
// switch stops it.
#include "ShopFixture.h"
#include "platform/Haptics.h"
#include "presentation/SoundManager.h"

namespace netful {
namespace {

class ShopBuzz : public ShopTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch());
        // The recorder is a service of the launched scene, so it can only be looked up after
        // Launch. A test that relaunches and then reads the log looks it up again.
        motor = dynamic_cast<RecordingHaptics*>(&fx.GetScene().Service<Haptics>());
        motor->canVibrate = true;
    }
    RecordingHaptics* motor = nullptr;
};

TEST_F(ShopBuzz, ATankPaidOffTheLandOpenedAndASaleEachBuzzOnce) {
    StandOnPad("/Shop/Tanks/Tank0/Pad");
    fx.Run(1.2);  // 50 coins at one a step
    ASSERT_EQ(gm->playerLevel, 1);
    EXPECT_EQ(motor->log, std::vector<int>{60}) << "the tank, not each coin paid into it";

    gm->coinAmount = 5000;
    // A price of 3 lets the land finish within the half second below.
    gm->expandPrice = 3;
    StandOnPad("/Land/ExpandPad");
    fx.Run(0.5);
    ASSERT_EQ(gm->landExpansionStatus, 1);
    // The log is never emptied, so each check lists all buzzes so far: 60 for a finished purchase,
    // 40 for a sale.
    EXPECT_EQ(motor->log, (std::vector<int>{60, 60}));

    SceneObject* fish = fx.GetScene().Instantiate(*fx.Find("Fish1"), Vec3(0, 2, 0), Quat(1, 0, 0, 0));
    Tank(0).items.emplace_back(fish);
    // The fish is put in by hand, so the tank's list and its count must both be set.
    fm->tankFishCounts[0] = 1;
    cm->StartRoutine(cm->SpawnCustomer(Vec3(0, 0, 0), 0));
    fx.Run(6);
    ASSERT_EQ(cm->customersInQueue.size(), 1u);
    StandIn("/Shop/Counter");
    EXPECT_EQ(motor->log, (std::vector<int>{60, 60, 40}));
}

TEST_F(ShopBuzz, EachFishSoldAtTheMarketBuzzesAsACounterSaleDoes) {
    // SetUp has already launched, so this save with tank 0 open takes effect through Relaunch.
    fx.Prefs().SetInt("playerLevelKey", 1);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    motor = dynamic_cast<RecordingHaptics*>(&fx.GetScene().Service<Haptics>());
    motor->canVibrate = true;
    Carry(0, 2);
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    fx.Run(0.5);
    ASSERT_EQ(gm->trolleyFishCount, 2);
    StandIn("/Shop/FishStoreArea");
    fx.Run(2);
    ASSERT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(motor->log, (std::vector<int>{40, 40}));
}

TEST_F(ShopBuzz, SwitchedOffNothingBuzzesAndTheChoiceIsSaved) {
    fx.GetScene().Instance<SoundManager>()->SetVibrationOn(false);
    EXPECT_EQ(Stored("vibrationOffKey"), 1);
    StandOnPad("/Shop/Tanks/Tank0/Pad");
    fx.Run(1.2);
    // Proves the purchase went through, so that an empty log means silence and not a missing sale.
    ASSERT_EQ(gm->playerLevel, 1);
    EXPECT_TRUE(motor->log.empty());
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_FALSE(fx.GetScene().Instance<SoundManager>()->vibrationOn);
}

}  // namespace
}  // namespace netful
