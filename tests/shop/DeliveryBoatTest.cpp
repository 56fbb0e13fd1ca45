#include "ShopFixture.h"
#include "shop/DeliveryBoat.h"
#include "state/FishStats.h"

namespace netful {
namespace {

// A bought delivery boat in the small shop, between a net far out and the dock, with the
// player out at sea.
class DeliveryBoatRun : public ShopTest {
protected:
    void SetUp() override {
        fx.Prefs().SetInt("playerLevelKey", 2);
        fx.Prefs().SetInt("tankStatusKey0", 1);
        fx.Prefs().SetInt("tankStatusKey1", 1);
        ASSERT_NO_FATAL_FAILURE(Launch());
        Scene& s = fx.GetScene();
        net = s.CreateObject("Net");
        net->SetPosition(Vec3(0, 0, 50));
        dockW = s.CreateObject("DockW");
        dockW->SetPosition(Vec3(0, 0, 0));
        dockL = s.CreateObject("DockL");
        dockL->SetPosition(Vec3(0, 0, -5));
        gm->net = net;
        gm->boatAreaW = dockW;
        gm->boatAreaL = dockL;
        gm->inBoat = true;
        trolley = fx.Find("/Shop/Trolley");
        fx.Prefs().SetInt("deliveryBoatBoughtKey", 1);
        boatObj = s.CreateObject("DeliveryBoat");
        boatObj->SetPosition(Vec3(0, 1, 0));
        load = s.CreateObject("Load", boatObj);
        load->SetActive(false);
        boat = boatObj->AddComponent<DeliveryBoat>();
        boat->load = load;
        boat->speed = 99;
        fx.Step();
    }
    int OnTrolley(int species) {
        int n = 0;
        for (auto& f : gm->trolleyStackObjects)
            if (f && f->GetComponent<FishStats>()->fishLevel == species + 1) ++n;
        return n;
    }
    SceneObject *net, *dockW, *dockL, *boatObj, *load, *trolley;
    DeliveryBoat* boat;
};

// The load leaves the player's counts and joins the boat's cargo in the same frame, stored; at
// the dock it goes onto the trolley, and sells there as the player's own trolley fish do.
TEST_F(DeliveryBoatRun, TakesTheLoadAtTheNetAndPutsItOnTheTrolleyAtTheDock) {
    fx.Run(1.0);
    EXPECT_EQ(boatObj->Position(), Vec3(0, 1, 0)) << "nothing carried: it waits";

    Carry(0, 3);
    Carry(1, 1);
    fx.Step();
    EXPECT_NEAR(boatObj->Position().z, 7.0f / 60, 1e-4f);
    EXPECT_GT(boatObj->ForwardAxis().z, 0.99f) << "turned toward the net";
    // 50 units less the 3 of the arrival test, at 7 a second.
    fx.Run(8.0);
    ASSERT_TRUE(boat->goShop);
    EXPECT_TRUE(load->ActiveSelf());
    EXPECT_EQ(gm->playerCurrentItem, 0);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Stored("playerCurrentItemkey"), 0);
    EXPECT_EQ(Stored("playerFishCountsKey0"), 0);
    EXPECT_EQ(boat->cargo, (std::vector<int>{3, 1, 0, 0}));
    EXPECT_EQ(Stored("deliveryCargoKey0"), 3);
    EXPECT_EQ(Stored("deliveryCargoKey1"), 1);
    EXPECT_EQ(Label("/UI/Game/Carried"), "0/20");
    float z = boatObj->Position().z;
    fx.Step();
    EXPECT_NEAR(z - boatObj->Position().z, 5.0f / 60, 1e-3f);

    // Fish gathered on the way to the dock stay with the player until the next run.
    Carry(1, 2);
    for (int f = 0; f < 660 && boat->goShop; ++f) fx.Step();
    ASSERT_FALSE(boat->goShop);
    EXPECT_FALSE(load->ActiveSelf());
    EXPECT_EQ(gm->playerCurrentItem, 2);
    EXPECT_EQ(boat->cargo, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(boat->ashore, (std::vector<int>{3, 1, 0, 0}));
    EXPECT_EQ(Stored("deliveryCargoKey0"), 0);
    EXPECT_EQ(Stored("deliveryAshoreKey0"), 3);
    EXPECT_EQ(Stored("deliveryAshoreKey1"), 1);
    EXPECT_EQ(gm->trolleyFishCount, 4);
    EXPECT_EQ(OnTrolley(0), 3);
    EXPECT_FALSE(trolley->ActiveSelf()) << "hidden with its load while the player is at sea";
    float atDock = boatObj->Position().z;
    fx.Step();
    EXPECT_GT(boatObj->Position().z, atDock) << "heading for the net again";

    // The player lands: the own load joins the trolley, and all six sell at 150.
    gm->inBoat = false;
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    fx.Run(0.2);
    trolley->SetActive(true);
    EXPECT_EQ(gm->trolleyFishCount, 6);
    EXPECT_EQ(OnTrolley(1), 3);
    StandIn("/Shop/FishStoreArea");
    fx.Run(5.0);
    EXPECT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(gm->coinAmount, 100 + 6 * 150);
    EXPECT_EQ(Stored("coinAmountKey"), 100 + 6 * 150);
    EXPECT_EQ(gm->playerCurrentItem, 0);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(boat->ashore, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Stored("deliveryAshoreKey0"), 0);
    EXPECT_EQ(Stored("deliveryAshoreKey1"), 0);
}

// On land the carried fish are on the trolley: the boat leaves them there.
TEST_F(DeliveryBoatRun, TakesNothingWhileThePlayerIsAshore) {
    gm->inBoat = false;
    Carry(0, 2);
    fx.Run(2.0);
    EXPECT_EQ(boatObj->Position(), Vec3(0, 1, 0));
    EXPECT_EQ(gm->playerCurrentItem, 2);
}

// Landed fish wait on the trolley while the player is out again: the boat takes only the new
// catch from the net, so every fish sells once.
TEST_F(DeliveryBoatRun, LeavesTheLandedCatchOnTheTrolley) {
    gm->inBoat = false;
    Carry(0, 3);
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    fx.Run(0.2);
    ASSERT_EQ(gm->trolleyFishCount, 3);
    gm->inBoat = true;
    fx.Run(2.0);
    EXPECT_EQ(boatObj->Position(), Vec3(0, 1, 0)) << "the net is empty: nothing to fetch";

    Carry(1, 2);
    fx.Run(8.5);
    ASSERT_TRUE(boat->goShop);
    EXPECT_EQ(boat->cargo, (std::vector<int>{0, 2, 0, 0}));
    EXPECT_EQ(gm->playerCurrentItem, 3);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{3, 0, 0, 0}));
    EXPECT_EQ(Stored("playerCurrentItemkey"), 3);
    for (int f = 0; f < 900 && boat->goShop; ++f) fx.Step();
    ASSERT_FALSE(boat->goShop);

    gm->inBoat = false;
    pc->StartRoutine(pc->BoatToBasketFishTransfer());
    fx.Run(0.2);
    trolley->SetActive(true);
    EXPECT_EQ(gm->trolleyFishCount, 5);
    StandIn("/Shop/FishStoreArea");
    fx.Run(5.0);
    EXPECT_EQ(gm->trolleyFishCount, 0);
    EXPECT_EQ(gm->coinAmount, 100 + 5 * 150) << "five caught, five sold";
    EXPECT_EQ(gm->playerCurrentItem, 0);
    EXPECT_EQ(boat->ashore, (std::vector<int>{0, 0, 0, 0}));
}

// A rare fish is the player's to land: the boat takes the rest of the load and leaves it in the
// net, and does not come back for it alone.
TEST_F(DeliveryBoatRun, LeavesTheRareFishWithThePlayer) {
    Carry(0, 3);
    fm->playerRareFishCounts[0] = 1;
    fm->SetPlayerFishCount();
    SceneObject* rare = fx.GetScene().Instantiate(*fx.Find("Rare1"), net->Position(), Quat(1, 0, 0, 0));
    gm->netObjects.emplace_back(rare);
    gm->boatObjectIDs = {1, 1, 1};
    fx.Run(8.5);
    ASSERT_TRUE(boat->goShop);
    EXPECT_EQ(boat->cargo, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(gm->playerCurrentItem, 1);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(fm->playerRareFishCounts, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(Stored("playerFishCountsKey0"), 1);
    ASSERT_EQ(gm->netObjects.size(), 1u);
    EXPECT_EQ(gm->netObjects[0].Get(), rare) << "still in the net";
    EXPECT_EQ(gm->boatObjectIDs, std::vector<int>{1});
    for (int f = 0; f < 900 && boat->goShop; ++f) fx.Step();
    ASSERT_FALSE(boat->goShop);
    fx.Run(10.0);
    EXPECT_FALSE(boat->goShop) << "one rare fish is no load to fetch";
    EXPECT_EQ(gm->playerCurrentItem, 1);
}

}  // namespace
}  // namespace netful
