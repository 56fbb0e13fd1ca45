#include <gtest/gtest.h>

#include <string>

#include "boat/ShipUpgrade.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

class Fish : public ::testing::Test, public FishingScene {};

TEST_F(Fish, SwimsStraightAheadOnlyWhileDrawn) {
    Launch();
    SceneObject* seen = AddFish(1, kOpenWater, 90);
    SceneObject* unseen = AddFish(1, kOffScreen, 90);
    Vec3 seenFrom = seen->Position();
    fx.Run(1.0);
    // Two units a second along its heading of 90 degrees: +X.
    EXPECT_NEAR(seen->Position().x - seenFrom.x, 2.0f, 0.05f);
    EXPECT_NEAR(seen->Position().z, seenFrom.z, 1e-4f);
    EXPECT_EQ(unseen->Position(), kOffScreen);
    // Under a scaled parent the speed stays in world units.
    fx.Find("/Sea")->SetLocalScale(Vec3(2));
    SceneObject* scaled = AddFish(1, kOpenWater + Vec3(0, 0, -6), 0);
    Vec3 from = scaled->Position();
    fx.Run(1.0);
    EXPECT_NEAR(scaled->Position().z - from.z, 2.0f, 0.05f);
    // A fish with no field around it asks its renderer instead, with the same answer.
    SceneObject* loose = AddFish(1, kOpenWater, 0);
    loose->SetParent(nullptr, true);
    Vec3 looseFrom = loose->Position();
    fx.Run(0.5);
    EXPECT_NEAR(loose->Position().z - looseFrom.z, 1.0f, 0.05f);
}

// Whether its model is shown is looked at again only after a change somewhere: each change of
// the model's own must stop or restart the swim at once.
TEST_F(Fish, AModelHiddenSwitchedOffMovedAwayOrDestroyedStopsTheSwim) {
    Launch();
    SceneObject* fish = AddFish(1, kOpenWater, 90);
    SceneObject* model = fish->GetChild(0);
    auto* renderer = model->GetComponent<MeshRenderer>();
    auto swims = [&](const char* when) {
        SCOPED_TRACE(when);
        const Vec3 from = fish->Position();
        fx.Run(0.2);
        return fish->Position() != from;
    };
    EXPECT_TRUE(swims("shown"));
    model->SetActive(false);
    EXPECT_FALSE(swims("model hidden"));
    model->SetActive(true);
    EXPECT_TRUE(swims("model shown again"));
    renderer->enabled = false;
    EXPECT_FALSE(swims("renderer off"));
    renderer->enabled = true;
    EXPECT_TRUE(swims("renderer on again"));
    SceneObject* holder = fx.GetScene().CreateObject("Holder");
    holder->SetActive(false);
    model->SetParent(holder, true);
    EXPECT_FALSE(swims("model under a hidden holder"));
    model->SetParent(fish, true);
    EXPECT_TRUE(swims("model back"));
    fx.GetScene().Destroy(renderer);
    fx.Step();  // gone at the frame's end
    EXPECT_FALSE(swims("renderer destroyed"));
}

TEST_F(Fish, BordersAndShoreTurnItBackLevelAndDropAnyTurnStillRunning) {
    for (Vec3 border : {Vec3{-7.2f, 0, 0}, Vec3{7.2f, 0, 0}}) {
        SCOPED_TRACE(border.x);
        FishingScene t;
        t.Launch();
        SceneObject* fish = t.AddFish(1, {0, 0, 0}, 30);
        fish->SetEulerAngles({10, 30, 5});
        TweensOf(*fish).Rotate(*fish, {0, 300, 0}, 1.0f);
        TweensOf(*fish).Scale(*fish, 3.0f, 1.0f);
        t.MoveTo(fish, border);
        Vec3 e = fish->EulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(DeltaAngle(e.y, 210), 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        Vec3 scale = fish->LocalScale();
        t.fx.Run(1.0);
        EXPECT_NEAR(DeltaAngle(fish->EulerAngles().y, 210), 0, 1e-3f);
        EXPECT_EQ(fish->LocalScale(), scale);
    }
}

// The net's conditions, in the order they are tested: the first that fails leaves the fish
// swimming through.
TEST_F(Fish, TheNetTakesOnlyFishThePlayerMayCatchWhileAboardAndNotAtTheStation) {
    struct Case {
        const char* name;
        bool inBoat, upgrading;
        int playerLevel, fishLevel;
        bool fleeing;
        int carried;
        bool netted;
    } cases[] = {
        {"at the player's level", true, false, 1, 1, false, 0, true},
        {"below the player's level", true, false, 2, 1, false, 0, true},
        {"one level above", true, false, 1, 2, false, 0, false},
        {"level 0 before the first tank", true, false, 0, 1, false, 0, false},
        {"fleeing", true, false, 2, 1, true, 0, false},
        {"one place left", true, false, 1, 1, false, 19, true},
        {"load full", true, false, 1, 1, false, 20, false},
        {"on foot", false, false, 1, 1, false, 0, false},
        {"at the station", true, true, 1, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishingScene t;
        t.Launch();
        t.Aboard(c.playerLevel, c.carried);
        t.gm->inBoat = c.inBoat;
        t.fx.GetScene().Instance<ShipUpgrade>()->upgrading = c.upgrading;
        SceneObject* fish = t.AddFish(c.fishLevel, kOpenWater);
        Move(fish).fleeing = c.fleeing;
        t.MoveTo(fish, kInNet);
        EXPECT_EQ(t.Netted(fish), c.netted);
        EXPECT_EQ(Move(fish).canMove, !c.netted);
        EXPECT_EQ(t.Sounds(), c.netted ? 1 : 0);
        t.fx.Run(1.5);
        EXPECT_EQ(t.gm->playerCurrentItem, c.carried + (c.netted ? 1 : 0));
        EXPECT_EQ(t.gm->netObjects.size(), c.netted ? 1u : 0u);
    }
}

// The player sailing over a fish the net cannot take yet sees why: its lock and level show for a
// moment, kept up while it stays in the net's way.
TEST_F(Fish, AFishTooBigForTheNetShowsItsLockAndLevelAsItPasses) {
    FishingScene t;
    t.Launch();
    t.Aboard(1);
    SceneObject* fish = t.AddFish(2, kOpenWater);
    SceneObject* lock = t.Stats(fish).lockObj.Get();
    t.MoveTo(fish, kInNet);
    EXPECT_FALSE(t.Netted(fish));
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_EQ(lock->GetChild(0)->GetComponent<Text>()->text, "Level 2");
    t.fx.Run(1.0);
    t.MoveTo(fish, kOpenWater);
    t.MoveTo(fish, kInNet);
    t.fx.Run(1.0);
    EXPECT_TRUE(lock->ActiveSelf()) << "met the net again: still shown";
    t.fx.Run(1.0);
    EXPECT_FALSE(lock->ActiveSelf());

    // A fish the net takes shows no lock.
    SceneObject* small = t.AddFish(1, kOpenWater);
    t.MoveTo(small, kInNet);
    EXPECT_TRUE(t.Netted(small));
    EXPECT_FALSE(t.Stats(small).lockObj->ActiveSelf());
}

TEST_F(Fish, ANettedFishJumpsFliesAndLandsInTheNetCounted) {
    Launch([](SceneFixture& fx) {
        fx.Prefs().SetInt("playerFishCountsKey1", 3);
        fx.Prefs().SetInt("playerCurrentItemkey", 3);
    });
    Aboard(2, 3);
    SceneObject* fish = AddFish(2, kOpenWater);
    Vec3 scale = fish->LocalScale();
    MoveTo(fish, kInNet);
    fx.Run(0.25);
    EXPECT_GT(fish->Position().y, 1.5f);  // up out of the water
    EXPECT_FALSE(Move(fish).caught);
    fx.Run(0.15);
    EXPECT_TRUE(Move(fish).caught || fish->Parent() == gm->net.Get());
    fx.Run(1.0);

    EXPECT_EQ(fish->Parent(), gm->net.Get());
    EXPECT_FALSE(Move(fish).caught);
    EXPECT_FALSE(Move(fish).canMove);
    EXPECT_EQ(gm->boatObjectIDs, std::vector<int>{2});
    EXPECT_EQ(gm->playerCurrentItem, 4);
    EXPECT_EQ(fx.Prefs().GetInt("playerCurrentItemkey", -1), 4);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{0, 4}));
    EXPECT_EQ(fx.Prefs().GetInt("playerFishCountsKey0", 0), 0);
    EXPECT_EQ(fx.Prefs().GetInt("playerFishCountsKey1", -1), 4);
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "4/20");
    EXPECT_FALSE(fish->GetChild(2)->ActiveSelf());
    EXPECT_EQ(fish->GetChild(0)->GetComponent<MeshRenderer>()->material, "Fish2Still");
    EXPECT_EQ(fish->LocalScale(), scale);
    EXPECT_EQ(Splashes(), 1);
    // It lies on its landing point: 1 above the net model, within 0.8 in X and Z, and the leap
    // out of the water no longer moves it.
    Vec3 offset = fish->Position() - fx.Find("/Boat/Net0")->Position();
    EXPECT_NEAR(offset.y, 1.0f, 1e-3f);
    EXPECT_NEAR(offset.x, Move(fish).randX, 1e-3f);
    EXPECT_NEAR(offset.z, Move(fish).randZ, 1e-3f);
    fx.Run(1.0);
    EXPECT_EQ(Splashes(), 0);  // each splash goes after 1.5 s
}

TEST_F(Fish, LandingPointsSpreadOverTheSquareAboveTheNet) {
    Launch();
    Aboard(1);
    float lo = 1, hi = -1;
    for (int k = 0; k < 20; ++k) {
        SceneObject* fish = AddFish(1, kOpenWater);
        MoveTo(fish, kInNet);
        fx.Run(0.5);
        for (float v : {Move(fish).randX, Move(fish).randZ}) {
            EXPECT_GE(v, -0.8f);
            EXPECT_LE(v, 0.8f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_LT(lo, -0.4f);
    EXPECT_GT(hi, 0.4f);
}

// A burst bigger than the places left: fish in flight hold their places, so the load stops at
// its limit and the species table agrees with it, in memory and in the store.
TEST_F(Fish, FishInFlightHoldTheirPlacesSoTheLoadNeverRunsOver) {
    Launch();
    Aboard(2, 17);
    for (int k = 0; k < 6; ++k) {
        SceneObject* fish = AddFish(1 + k % 2, kOpenWater + Vec3(0, 0, 0.1f * static_cast<float>(k)));
        fish->SetPosition(kInNet);
    }
    fx.Step(2);
    EXPECT_EQ(gm->netFishInFlight, 3);
    fx.Run(2.0);
    EXPECT_EQ(gm->netFishInFlight, 0);
    EXPECT_EQ(gm->playerCurrentItem, 20);
    EXPECT_EQ(gm->netObjects.size(), 3u);
    // The 17 carried before are of the first species; the table holds them and the 3 netted.
    EXPECT_EQ(SpeciesSum(), 20);
    EXPECT_EQ(StoredSpeciesSum(), 20);
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "20/20");
    EXPECT_TRUE(fx.Find("/Player/Canvas/MaxLoad")->ActiveSelf());
}

TEST_F(Fish, AFishDestroyedInFlightGivesItsPlaceBack) {
    Launch();
    Aboard(1, 19);
    SceneObject* fish = AddFish(1, kOpenWater);
    MoveTo(fish, kInNet);
    EXPECT_EQ(gm->netFishInFlight, 1);
    fx.GetScene().Destroy(fish);
    fx.Step();
    EXPECT_EQ(gm->netFishInFlight, 0);
    SceneObject* next = AddFish(1, kOpenWater);
    MoveTo(next, kInNet);
    EXPECT_TRUE(Netted(next));
}

// The landing hands the load to the trolley when the player steps off; a fish still on its way
// then must not be counted, or the player would carry a fish the trolley never shows.
TEST_F(Fish, AFishStillOnItsWayWhenThePlayerStepsOffFallsBackUncounted) {
    Launch();
    for (double leftAfter : {0.1, 0.4}) {  // waiting to leap, then in flight
        Aboard(1, 2);
        SceneObject* fish = AddFish(1, kOpenWater);
        Handle<SceneObject> held = fish->Self();
        MoveTo(fish, kInNet);
        ASSERT_TRUE(Netted(fish));
        fx.Run(leftAfter);
        gm->inBoat = false;
        fx.Run(1.5);
        EXPECT_FALSE(held) << "left after " << leftAfter << " s";
        EXPECT_EQ(gm->playerCurrentItem, 2);
        EXPECT_EQ(SpeciesSum(), 2) << "the two carried before";
        EXPECT_TRUE(gm->netObjects.empty());
        EXPECT_TRUE(gm->boatObjectIDs.empty());
        EXPECT_EQ(gm->netFishInFlight, 0);
    }
}

TEST_F(Fish, FleeingIsFasterForTwoAndAHalfSeconds) {
    Launch();
    SceneObject* fish = AddFish(1, kOpenWater);
    FishMovement& m = Move(fish);
    EXPECT_EQ(m.speed, 2);
    m.StartRoutine(m.FleeRoutine());
    EXPECT_TRUE(m.fleeing);
    EXPECT_EQ(m.speed, 6);
    fx.Run(2.4);
    EXPECT_TRUE(m.fleeing);
    fx.Run(0.2);
    EXPECT_FALSE(m.fleeing);
    EXPECT_EQ(m.speed, 2);
}

}  // namespace
}  // namespace netful
