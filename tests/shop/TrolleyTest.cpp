#include <climits>
#include <string>

#include "ShopFixture.h"
#include "platform/Render.h"
#include "state/FishStats.h"

namespace netful {
namespace {

class Trolley : public ShopTest {
protected:
    void SetUp() override {
        fx.Prefs().SetInt("playerLevelKey", 2);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        fx.Prefs().SetInt("tankStatusKey1", 1);
        fx.Prefs().SetInt("sessioncountkey", 1);
        ASSERT_NO_FATAL_FAILURE(Launch());
        trolley = fx.Find("/Shop/Trolley");
    }
    // What the landing does once the player is ashore with a catch.
    void Land() {
        trolley->SetActive(true);
        pc->StartRoutine(pc->BoatToBasketFishTransfer());
        fx.Run(0.15);
    }
    int OnTrolley(int species) {
        int n = 0;
        for (auto& f : gm->trolleyStackObjects)
            if (f && f->GetComponent<FishStats>()->fishLevel == species + 1) ++n;
        return n;
    }
    void ExpectLoad(int carried, int species0, int species1) {
        EXPECT_EQ(gm->playerCurrentItem, carried);
        EXPECT_EQ(Stored("playerCurrentItemkey"), carried);
        EXPECT_EQ(fm->playerFishCounts[0], species0);
        EXPECT_EQ(fm->playerFishCounts[1], species1);
        EXPECT_EQ(Stored("playerFishCountsKey0"), species0);
        EXPECT_EQ(Stored("playerFishCountsKey1"), species1);
        EXPECT_EQ(gm->trolleyFishCount, static_cast<int>(gm->trolleyStackObjects.size()));
        EXPECT_EQ(OnTrolley(0), species0);
        EXPECT_EQ(OnTrolley(1), species1);
    }

    SceneObject* trolley = nullptr;
};

TEST_F(Trolley, LandingStacksOneStillFishPerCarriedFishInCatchOrder) {
    Carry(0, 2);
    Carry(1, 1);
    gm->boatObjectIDs = {2, 1, 1};
    Land();
    ASSERT_EQ(gm->trolleyFishCount, 3);
    const float heights[] = {0.5f, 0.9f, 1.3f};
    const int kinds[] = {2, 1, 1};
    for (int k = 0; k < 3; ++k) {
        SceneObject& fish = *gm->trolleyStackObjects[k];
        EXPECT_EQ(fish.Parent(), trolley);
        EXPECT_NEAR(fish.Position().y - trolley->Position().y, heights[k], 1e-4f);
        EXPECT_EQ(fish.GetComponent<FishStats>()->fishID, kinds[k]);
        EXPECT_NEAR(fish.LocalScale().x, 0.5f, 1e-3f);
        EXPECT_EQ(fish.GetChild(0)->GetComponent<MeshRenderer>()->material,
                  "Still" + std::to_string(kinds[k]));
        EXPECT_FALSE(fish.GetChild(2)->ActiveSelf());
        EXPECT_FALSE(fish.GetComponent<Collider>()->enabled);
    }
    EXPECT_TRUE(gm->boatObjectIDs.empty()) << "the catches are on the trolley now";
}

// A big load piles up in columns of ten side by side rather than one tower off the screen.
TEST_F(Trolley, ABigLoadPilesUpInColumnsOfTen) {
    gm->playerCapacity = 50;  // a boat from the station
    Carry(0, 25);
    Land();
    ASSERT_EQ(gm->trolleyFishCount, 25);
    Vec3 base = trolley->Position();
    float highest = 0;
    for (int k = 0; k < 25; ++k) {
        Vec3 at = gm->trolleyStackObjects[k]->Position() - base;
        EXPECT_NEAR(at.y, 0.5f + 0.4f * static_cast<float>(k % 10), 1e-4f) << k;
        highest = std::max(highest, at.y);
    }
    EXPECT_NEAR(gm->trolleyStackObjects[9]->Position().x - base.x, 0, 1e-4f);
    EXPECT_NEAR(gm->trolleyStackObjects[10]->Position().x - base.x, 0.45f, 1e-4f) << "the second column";
    EXPECT_NEAR(gm->trolleyStackObjects[20]->Position().x - base.x, -0.45f, 1e-4f) << "the third, other side";
    EXPECT_LT(highest, 4.2f);
}

TEST_F(Trolley, UnloadsTopFirstIntoTheTankOfEachFishsLevelForOneHundredFiftyEach) {
    Carry(0, 2);
    Carry(1, 2);
    gm->boatObjectIDs = {1, 1, 2, 2};
    Land();
    SceneObject* top = gm->trolleyStackObjects.back().Get();
    StandIn("/Shop/FishStoreArea");
    fx.Run(0.5);
    EXPECT_EQ(gm->trolleyFishCount, 4) << "the first fish waits 0.55 s";
    fx.Run(0.1);
    ASSERT_EQ(gm->trolleyFishCount, 3);
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(Label("/UI/Game/Carried"), "3/20");
    // Followed until it is gone on arrival.
    Handle<SceneObject> model = top->GetChild(0);
    Vec3 last{};
    for (int frame = 0; frame < 30 && model; ++frame) {
        last = model->Position();
        fx.Step();
    }
    EXPECT_FALSE(model);
    // The last frame's step of the flight is short next to the ten units between two tanks.
    EXPECT_NEAR(glm::length(fx.Find("/Shop/Tanks/Tank1/Built/P2")->Position() - last), 0, 0.25f)
        << "a level 2 fish flies to tank 1's drop point";

    // Leaving between two fish restarts the wait.
    StepOut();
    fx.Run(0.3);
    StandIn("/Shop/FishStoreArea");
    fx.Run(0.5);
    EXPECT_EQ(gm->trolleyFishCount, 3);
    fx.Run(2.0);
    EXPECT_EQ(gm->trolleyFishCount, 0);
    EXPECT_FALSE(trolley->ActiveSelf());
    fx.Run(1.0);
    EXPECT_EQ(gm->coinAmount, 100 + 4 * 150);
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "700");
    EXPECT_EQ(Played("coinFlyToStorage"), 4);
    EXPECT_EQ(Played("catch1"), 4);
    EXPECT_EQ(lm->tankItemCount[0], 2);
    EXPECT_EQ(lm->tankItemCount[1], 2);
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(0, 0, 0));
    EXPECT_EQ(Label("/UI/Game/Slots/Slot0/Item/Count"), "0");
}

TEST_F(Trolley, AnUnloadedFishIsNeverInATanksRecord) {
    Carry(0, 1);
    Land();
    StandIn("/Shop/FishStoreArea");
    fx.Run(0.6);
    EXPECT_TRUE(Tank(0).items.empty());
    fx.Run(1.0);
    EXPECT_TRUE(Tank(0).items.empty());
    EXPECT_EQ(Tank(0).TakeNewest(), nullptr);
}

TEST_F(Trolley, ASecondLandingStacksOnlyTheNewCatch) {
    Carry(0, 2);
    gm->boatObjectIDs = {1, 1};
    Land();
    ASSERT_EQ(gm->trolleyFishCount, 2);
    // Out again: one more fish, and the first load still on the trolley.
    Carry(1, 1);
    gm->boatObjectIDs.push_back(2);
    Land();
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(3, 2, 1));
    EXPECT_EQ(gm->trolleyFishCount, 3);
}

TEST_F(Trolley, AfterARelaunchTheTrolleyIsRebuiltFromTheStoredCounts) {
    Carry(0, 1);
    Carry(1, 2);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    trolley = fx.Find("/Shop/Trolley");
    ASSERT_TRUE(gm->boatObjectIDs.empty());
    fx.Run(0.2);  // the load stands on the trolley again at once, without a landing
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(3, 1, 2));
    EXPECT_TRUE(trolley->ActiveSelf());
    Land();  // and a landing with no new catch adds nothing
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(3, 1, 2));
    StandIn("/Shop/FishStoreArea");
    fx.Run(3.0);
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(0, 0, 0));
    EXPECT_EQ(gm->coinAmount, 100 + 3 * 150);
}

// The carried count falls as a fish leaves the trolley; its pay is stored with it, so a game
// killed while the fish or its coin is in the air has lost neither on the next launch.
TEST_F(Trolley, AFishInTheAirIsAlreadyPaidForInTheStore) {
    Carry(0, 1);
    Land();
    StandIn("/Shop/FishStoreArea");
    fx.Run(0.6);
    ASSERT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(Stored("playerCurrentItemkey"), 0);
    EXPECT_EQ(Stored("coinAmountKey"), 250);
    EXPECT_EQ(Label("/UI/Game/CoinBar/Coins"), "100") << "the label waits for the coin";
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(gm->coinAmount, 250);
    EXPECT_EQ(gm->playerCurrentItem, 0);
}

TEST_F(Trolley, AFishStoredFromTheSpeciesCountLeavesTheTrolleyToo) {
    Carry(0, 2);
    Land();
    // At the tank, both are stored; the trolley has nothing left to sell twice.
    StandIn("/Shop/Tanks/Tank0/Built/Store");
    fx.Run(1.0);
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(0, 0, 0));
    EXPECT_EQ(fm->tankFishCounts[0], 2);
    EXPECT_FALSE(trolley->ActiveSelf());
    StepOut();
    StandIn("/Shop/FishStoreArea");
    fx.Run(1.5);
    EXPECT_EQ(gm->coinAmount, 100);
    ASSERT_NO_FATAL_FAILURE(ExpectLoad(0, 0, 0));
}

}  // namespace
}  // namespace netful

namespace netful {
namespace {

int LimitNotices(SceneFixture& fx) {
    int n = 0;
    for (const std::string& line : fx.GetRuntime().GetNotices().Told())
        n += line.find("reached the limit") != std::string::npos;
    return n;
}

// A trolley fish sold with the coins at the top of the range keeps them there: a wrapped sum
// would be stored negative and the next launch would lose every coin.
TEST_F(Trolley, AFishSoldAtTheCoinLimitKeepsTheCoinsThere) {
    Carry(0, 2);
    Land();
    gm->coinAmount = INT_MAX - 100;
    gm->StoreCoins();
    StandIn("/Shop/FishStoreArea");
    fx.Run(3);
    EXPECT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(gm->coinAmount, INT_MAX);
    EXPECT_EQ(Stored("coinAmountKey"), INT_MAX);
    EXPECT_EQ(LimitNotices(fx), 1) << "said once, not per fish";
}

// The launch count stops at its limit rather than wrapping to a first launch, which would put
// back every design price.
TEST_F(Trolley, TheLaunchCountStopsAtItsLimit) {
    fx.Prefs().SetInt("sessioncountkey", INT_MAX);
    fx.Prefs().SetInt("tankPriceKey2", 7);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(lm->sessionCount, INT_MAX);
    EXPECT_EQ(lm->tankPrice[2], 7);
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    EXPECT_EQ(Stored("sessioncountkey"), INT_MAX);
    EXPECT_EQ(LimitNotices(fx), 1);
}

}  // namespace
}  // namespace netful
