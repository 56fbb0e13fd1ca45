#include "ShopFixture.h"
#include "shop/DeliveryBoat.h"

namespace netful {
namespace {

class DeliveryBoatRun : public ShopTest {
protected:
    void SetUp() override {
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
        boatObj = s.CreateObject("DeliveryBoat");
        boatObj->SetPosition(Vec3(0, 1, 0));
        load = s.CreateObject("Load", boatObj);
        load->SetActive(false);
        boat = boatObj->AddComponent<DeliveryBoat>();
        boat->load = load;
        boat->speed = 99;
        fx.Step();
    }
    SceneObject *net, *dockW, *dockL, *boatObj, *load;
    DeliveryBoat* boat;
};

TEST_F(DeliveryBoatRun, SailsToTheNetAtSevenTakesTheCountAndBackAtFive) {
    fx.Run(1.0);
    EXPECT_EQ(boatObj->Position(), Vec3(0, 1, 0)) << "nothing carried: it waits";

    gm->playerCurrentItem = 4;
    fm->playerFishCounts[0] = 4;
    fx.Step();
    EXPECT_NEAR(boatObj->Position().z, 7.0f / 60, 1e-4f);
    EXPECT_GT(boatObj->ForwardAxis().z, 0.99f) << "turned toward the net";
    // 50 units less the 3 of the arrival test, at 7 a second.
    fx.Run(8.0);
    EXPECT_TRUE(boat->goShop);
    EXPECT_TRUE(load->ActiveSelf());
    EXPECT_EQ(gm->playerCurrentItem, 0);
    EXPECT_EQ(fm->playerFishCounts[0], 4) << "the species count is left as it was";
    float z = boatObj->Position().z;
    fx.Step();
    EXPECT_NEAR(z - boatObj->Position().z, 5.0f / 60, 1e-3f);

    // Fish gathered on the way to the dock wait for the next run.
    gm->playerCurrentItem = 2;
    for (int f = 0; f < 660 && boat->goShop; ++f) {
        fx.Step();
        EXPECT_EQ(gm->playerCurrentItem, 2);
    }
    EXPECT_FALSE(load->ActiveSelf());
    EXPECT_FALSE(boat->goShop);
    float atDock = boatObj->Position().z;
    EXPECT_LT(atDock, 3.0f);
    fx.Step();
    EXPECT_GT(boatObj->Position().z, atDock) << "heading for the net again";
}

}  // namespace
}  // namespace netful
