#include "ShopFixture.h"
#include "fishing/FishMovement.h"
#include "shop/FishMoveInTank.h"

namespace netful {
namespace {

class StoreFish : public ShopTest {
protected:
    void SetUp() override {
        fx.Prefs().SetInt("playerLevelKey", 1);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    // Seconds from now until the tank's count reaches `n`, stepping frame by frame.
    double UntilStored(int n, double limit = 3) {
        double t = 0;
        while (fm->tankFishCounts[0] < n && t < limit) {
            fx.Step();
            t += 1.0 / 60;
        }
        return t;
    }
};

TEST_F(StoreFish, StoresWhatFitsOneFishEverySevenTenthsThenStops) {
    Carry(0, 5);
    player->SetPosition(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position());
    double first = UntilStored(1);
    EXPECT_NEAR(first, 0.1 + 0.02, 0.04);
    EXPECT_NEAR(UntilStored(2), 0.7, 0.04);
    EXPECT_NEAR(UntilStored(3), 0.7, 0.04);
    EXPECT_FALSE(pc->storing) << "the tank is full";
    fx.Run(1.5);
    EXPECT_EQ(fm->tankFishCounts[0], 3);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 3);
    EXPECT_EQ(fm->playerFishCounts[0], 2);
    EXPECT_EQ(Stored("playerFishCountsKey0"), 2);
    EXPECT_EQ(gm->playerCurrentItem, 2);
    EXPECT_EQ(Stored("playerCurrentItemkey"), 2);
    EXPECT_EQ(Label("/UI/Game/Carried"), "2/20");
    EXPECT_EQ(Label("/UI/Game/Slots/Slot0/Item/Count"), "2");

    // The made fish swim in the tank, listed in order, and each ordered a customer.
    ASSERT_EQ(Tank(0).items.size(), 3u);
    for (auto& fish : Tank(0).items) {
        ASSERT_TRUE(fish);
        EXPECT_EQ(fish->tag, "Untagged");
        EXPECT_FALSE(fish->GetComponent<FishMovement>()->enabled);
        EXPECT_NE(fish->GetComponent<FishMoveInTank>(), nullptr);
        Vec3 tank = fx.Find("/Shop/Tanks/Tank0/Built")->Position();
        EXPECT_LT(glm::length(Vec3(fish->Position().x - tank.x, 0, fish->Position().z - tank.z)), 1.0f);
    }
    fx.Run(0.6);  // the last order's customer comes 2 s after it
    EXPECT_EQ(cm->customerCountCurrent, 3);
    EXPECT_EQ(Played("catch1"), 3) << "each fish sounds as it splashes into the tank";
}

TEST_F(StoreFish, LeavingStopsAndAFullTankOrAMissingSpeciesNeverStarts) {
    Carry(0, 2);
    Carry(1, 2);
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    EXPECT_NEAR(UntilStored(1), 0.1, 0.04);
    StepOut();
    EXPECT_FALSE(pc->storing);
    fx.Run(1.0);
    EXPECT_EQ(fm->tankFishCounts[0], 1);
    // Back again: the first fish goes 0.1 s after arrival.
    player->SetPosition(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position());
    EXPECT_NEAR(UntilStored(2), 0.12, 0.04);
    EXPECT_FALSE(pc->storing) << "no more of the species carried";
    StepOut();
    EXPECT_EQ(fm->playerFishCounts[1], 2) << "only the tank's own species goes in";

    // A full tank does not start, nor a tank whose species the player lacks.
    fm->tankFishCounts[0] = 3;
    Carry(0, 1);
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(0.1);
    EXPECT_FALSE(pc->storing);
    StepOut();
    fm->tankFishCounts[0] = 0;
    fm->playerFishCounts[0] = 0;
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(0.1);
    EXPECT_FALSE(pc->storing);
}

TEST_F(StoreFish, NoCarriedCountGoesBelowZero) {
    // A species count that the total does not cover (or a grill that never asks): spending stops at 0.
    fm->playerFishCounts[0] = 2;
    gm->playerCurrentItem = 1;
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(1.5);
    EXPECT_EQ(fm->tankFishCounts[0], 2);
    EXPECT_EQ(gm->playerCurrentItem, 0);
    EXPECT_EQ(Stored("playerCurrentItemkey"), 0);
    EXPECT_EQ(Label("/UI/Game/Carried"), "0/20");

    // Storing with nothing of the species left stores nothing and stops.
    pc->storing = true;
    pc->tankID = 0;
    fx.Run(1.0);
    EXPECT_EQ(fm->tankFishCounts[0], 2);
    EXPECT_EQ(fm->playerFishCounts[0], 0);
    EXPECT_FALSE(pc->storing);
}

}  // namespace
}  // namespace netful
