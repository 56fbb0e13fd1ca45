#include "ShopFixture.h"
#include "platform/Animator.h"
#include "shop/CustomerController.h"
#include "shop/FishMoveInTank.h"
#include "shop/TankFishRebuild.h"

namespace netful {
namespace {

class Customers : public ShopTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch()); }
    // A fish of kind `kind` (1 to 4) put into tank 0, swimming.
    SceneObject* PutFish(int kind) {
        // Made as the game makes a tank's fish: the wild swimming off, the tank's on.
        SceneObject* fish = CloneTankFish(*fm, kind - 1, Vec3(0, 2, 0));
        Tank(0).items.emplace_back(fish);
        return fish;
    }
    void Order() { cm->StartRoutine(cm->SpawnCustomer(Vec3(0, 0, 0), 0)); }
    CustomerController* Queued(int i) { return cm->customersInQueue[i]->GetComponent<CustomerController>(); }
    // Every customer's number is its place in the line, or a place after it while on the way.
    void ExpectNumbersMatchPlaces() {
        for (int i = 0; i < static_cast<int>(cm->customersInQueue.size()); ++i)
            EXPECT_EQ(Queued(i)->customerID, i);
        EXPECT_EQ(cm->customerCountInQueue, static_cast<int>(cm->customersInQueue.size()));
    }
};

TEST_F(Customers, ACustomerTakesTheNewestFishAndQueuesAtItsPlace) {
    SceneObject* older = PutFish(1);
    SceneObject* newest = PutFish(2);
    Order();
    fx.Run(1.9);
    EXPECT_EQ(cm->customerCountCurrent, 0);
    fx.Run(0.15);
    ASSERT_EQ(cm->customers.size(), 1u);
    CustomerController& c = *cm->customers[0];
    EXPECT_EQ(c.customerID, 0);
    EXPECT_FALSE(c.fishBowl->ActiveSelf());
    EXPECT_TRUE(c.anim->GetBool("walk"));

    // About 14 units at 10 a second, stopping 2.5 short of the tank.
    fx.Run(1.3);
    EXPECT_FALSE(c.moving);
    EXPECT_EQ(c.fishObj.Get(), newest);
    EXPECT_EQ(Tank(0).items.size(), 1u);
    EXPECT_EQ(Tank(0).items[0].Get(), older);
    EXPECT_FALSE((int)newest->GetComponent<FishMoveInTank>()->enabled.get());
    EXPECT_TRUE(c.fishBowl->ActiveSelf());
    EXPECT_FALSE(c.anim->GetBool("walk"));
    fx.Run(1.05);
    EXPECT_EQ(newest->Parent(), c.fishBowl.Get());
    // Settled in the bowl, not left hanging at the tank's height.
    auto inBowl = [&] { return glm::length(newest->Position() - c.fishBowl->Position()); };
    EXPECT_LT(inBowl(), 0.05f);
    EXPECT_TRUE(c.moveToCounter);
    fx.Run(1.5);
    EXPECT_LT(inBowl(), 0.05f);
    ASSERT_EQ(cm->customersInQueue.size(), 1u);
    EXPECT_EQ(cm->customersInQueue[0].Get(), &c.Object());
    EXPECT_LT(glm::length(c.Object().Position() - fx.Find("/Shop/Queue")->Position()), 0.5f);
    EXPECT_FALSE(c.anim->GetBool("walk"));
}

// The limit counts customers still on their way in, so a burst of orders never sends in more.
TEST_F(Customers, TheLimitCountsCustomersOnTheirWayIn) {
    cm->customerCountMax = 2;
    for (int k = 0; k < 5; ++k) PutFish(1);
    for (int k = 0; k < 5; ++k) Order();  // all at once, as a launch with a stocked tank does
    fx.Run(2.1);
    EXPECT_EQ(cm->customerCountCurrent, 2);
    EXPECT_EQ(cm->waitingOrders.size(), 3u);
    fx.Run(3.0);
    EXPECT_EQ(cm->customerCountCurrent, 2);
}

// An order that finds the shop full is not lost: the fish it was for would stay in its tank
// with no buyer, filling the tank for good. It comes in once a customer leaves.
TEST_F(Customers, AnOrderAtTheLimitComesInWhenACustomerLeaves) {
    cm->customerCountMax = 1;
    PutFish(1);
    PutFish(2);
    fm->tankFishCounts[0] = 2;
    Order();
    fx.Run(2.1);
    Order();  // the first is in: at the limit
    fx.Run(5.0);
    ASSERT_EQ(cm->customersInQueue.size(), 1u);
    EXPECT_EQ(cm->waitingOrders.size(), 1u);
    Queued(0)->moveToExit = true;
    fx.Run(3.0);
    EXPECT_TRUE(cm->waitingOrders.empty());
    fx.Run(5.0);
    ASSERT_EQ(cm->customersInQueue.size(), 1u);
    EXPECT_NE(Queued(0)->fishObj, nullptr);
    EXPECT_TRUE(Tank(0).items.empty()) << "both fish found their buyers";
}

// The fish rebuilt in the tanks at launch are for sale like those stored by hand.
TEST_F(Customers, TheFishOfTheLastGameGetTheirBuyersAtLaunch) {
    fx.Prefs().SetInt("tankFishCountsKey0", 2);
    fx.Prefs().SetInt("tankFishCountsKey1", 1);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    fx.Run(10.0);
    EXPECT_EQ(cm->customersInQueue.size(), 3u);
    EXPECT_TRUE(Tank(0).items.empty());
    EXPECT_TRUE(Tank(1).items.empty());
}

TEST_F(Customers, PlaceNumbersFollowTheLineAsCustomersLeave) {
    for (int k = 0; k < 4; ++k) PutFish(1);
    fm->tankFishCounts[0] = 4;
    for (int k = 0; k < 3; ++k) {
        Order();
        fx.Run(0.5);
    }
    fx.Run(5.5);
    ASSERT_EQ(cm->customersInQueue.size(), 3u);
    ExpectNumbersMatchPlaces();
    // A fourth comes in while the first leaves.
    Order();
    fx.Run(2.1);
    CustomerController* walker = cm->customers.back().Get();
    EXPECT_EQ(walker->customerID, 3);
    Queued(0)->moveToExit = true;
    fx.Run(2.0);
    ASSERT_EQ(cm->customersInQueue.size(), 2u);
    ExpectNumbersMatchPlaces();
    EXPECT_EQ(walker->customerID, 2) << "the place it will take";
    EXPECT_EQ(fm->tankFishCounts[0], 3);
    EXPECT_EQ(Stored("tankFishCountsKey0"), 3);
    fx.Run(4.0);
    ASSERT_EQ(cm->customersInQueue.size(), 3u);
    EXPECT_EQ(cm->customersInQueue[2].Get(), &walker->Object());
    ExpectNumbersMatchPlaces();

    // The last of the line leaving renumbers nobody.
    Queued(2)->moveToExit = true;
    fx.Run(3.0);
    ASSERT_EQ(cm->customersInQueue.size(), 2u);
    ExpectNumbersMatchPlaces();
    EXPECT_EQ(cm->customerCountCurrent, 2);
}

TEST_F(Customers, ACustomerFindingItsTankEmptyLeavesWithoutBuying) {
    fm->tankFishCounts[0] = 1;
    Order();
    fx.Run(3.6);
    ASSERT_EQ(cm->customers.size(), 1u);
    CustomerController& c = *cm->customers[0];
    EXPECT_FALSE(c.fishObj);
    EXPECT_TRUE(c.moveToExit);
    EXPECT_FALSE(c.fishBowl->ActiveSelf());
    fx.Run(2.0);
    EXPECT_TRUE(cm->customers.empty());
    EXPECT_TRUE(cm->customersInQueue.empty());
    EXPECT_EQ(cm->customerCountCurrent, 0);
    EXPECT_EQ(fm->tankFishCounts[0], 1) << "it took nothing from the tank";
}

}  // namespace
}  // namespace netful
