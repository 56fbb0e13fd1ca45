/*
 * Puts fish into and out of the trigger on /Player/Cone and checks how its Collector answers.
 * SetUp launches a fresh scene for each test; the tests then place fish with AddFish and MoveTo,
 * or set the cone's lock and the load by hand and call its methods directly. Results are read from
 * the fish's own components, the cone, the shared game and fish managers and the saved prefs,
 * often with the clock run just short of a deadline and then just past it.
 */
#include <gtest/gtest.h>

#include "fishing/Collector.h"
#include "platform/UI.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

struct Cone : ::testing::Test, FishingScene {
    void SetUp() override {
        Launch();
        cone = fx.Get<Collector>("/Player/Cone");
        // A fatal failure here makes gtest skip the test body, so the tests use cone unchecked.
        ASSERT_NE(cone, nullptr);
    }
    // A fish's catch marks on: outline and progress bar, as a lock would show them.
    static void Mark(SceneObject* fish) {
        fish->GetChild(0)->GetComponent<Outline>()->enabled = true;
        Stats(fish).progressBar->SetActive(true);
    }
    // True when either mark is on, so EXPECT_FALSE(Marked) demands both off.
    static bool Marked(SceneObject* fish) {
        return fish->GetChild(0)->GetComponent<Outline>()->enabled || Stats(fish).progressBar->ActiveSelf();
    }
    Collector* cone = nullptr;
};

TEST_F(Cone, AFishAboveThePlayersLevelTurnsAwayAndFleesOnceWhileAFishAtItStaysPut) {
    gm->playerLevel = 1;
    SceneObject* above = AddFish(2, kOpenWater, 0);
    SceneObject* at = AddFish(1, kOpenWater + Vec3(-1, 0, 0), 0);
    MoveTo(above, kInCone);
    MoveTo(at, kInCone + Vec3(1, 0, 0));
    EXPECT_TRUE(Move(above).fleeing);
    EXPECT_EQ(Move(above).speed, 6);
    EXPECT_FALSE(Move(at).fleeing);
    fx.Run(1.0);
    EXPECT_NEAR(DeltaAngle(above->EulerAngles().y, 180), 0, 0.01f);
    EXPECT_NEAR(DeltaAngle(at->EulerAngles().y, 0), 0, 0.01f);

    // In again while it still flees: no second turn.
    MoveTo(above, kOffScreen);
    MoveTo(above, kInCone);
    fx.Run(1.0);
    // A second half turn would bring the heading back to 0.
    EXPECT_NEAR(DeltaAngle(above->EulerAngles().y, 180), 0, 0.01f);
    fx.Run(0.6);
    EXPECT_FALSE(Move(above).fleeing);
    EXPECT_EQ(Move(above).speed, 2);
}

TEST_F(Cone, EveryFishLeavingAFreeConeLosesItsCatchMarksWhateverItsLevel) {
    gm->playerLevel = 1;
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        SceneObject* fish = AddFish(level, kInCone);
        Mark(fish);
        MoveTo(fish, kOffScreen);
        EXPECT_FALSE(Marked(fish));
    }
}

TEST_F(Cone, ObjectsThatAreNoWildFishAreIgnored) {
    // At level 0 the level 2 fish would be turned away, so only its tag can spare it.
    gm->playerLevel = 0;
    SceneObject* tankFish = AddFish(2, kOpenWater);
    tankFish->tag = "Untagged";
    MoveTo(tankFish, kInCone);
    EXPECT_FALSE(Move(tankFish).fleeing);
    Mark(tankFish);
    MoveTo(tankFish, kOffScreen);
    EXPECT_TRUE(Marked(tankFish));
}

TEST_F(Cone, ALockedConeTurnsAwayAnyNewcomerAndOnlyTheLockedFishLeavingFreesIt) {
    // Both fish are within the player's level, so the lock alone makes the newcomer flee.
    gm->playerLevel = 2;
    SceneObject* locked = AddFish(1, kInCone);
    cone->fishToCatch = locked;
    cone->fishing = true;
    // Not 0, so that the reset when the locked fish leaves shows.
    cone->currentTime = 0.5f;
    SceneObject* newcomer = AddFish(1, kOpenWater);
    MoveTo(newcomer, kInCone + Vec3(1, 0, 0));
    EXPECT_TRUE(Move(newcomer).fleeing);
    MoveTo(newcomer, kOffScreen);
    EXPECT_EQ(cone->fishToCatch.Get(), locked);
    EXPECT_TRUE(cone->fishing);

    Mark(locked);
    MoveTo(locked, kOffScreen);
    EXPECT_FALSE(Marked(locked));
    EXPECT_FALSE(cone->fishToCatch);
    EXPECT_FALSE(cone->fishing);
    EXPECT_FALSE(cone->movingFish);
    EXPECT_EQ(cone->currentTime, 0);
}

TEST_F(Cone, TheCatchTimerFillsTheLockedFishsBarAndTheLockMarkerHidesAfterASecond) {
    SceneObject* fish = AddFish(1, kOffScreen);
    cone->fishToCatch = fish;
    // 150 frames make 2.5 s, yet the timer must stop within a frame and a half of 2 s.
    for (int k = 0; k < 150; ++k) {
        cone->CatchFishUpdate();
        fx.Step();
    }
    EXPECT_GE(cone->currentTime, 2.0f);
    EXPECT_LT(cone->currentTime, 2.0f + 1.5f / 60);
    EXPECT_GE(Stats(fish).progressFill->fillAmount, 1.0f);
    Stats(fish).lockObj->SetActive(true);
    cone->StartRoutine(cone->FishLockRoutine(fish));
    fx.Run(0.95);
    EXPECT_TRUE(Stats(fish).lockObj->ActiveSelf());
    fx.Run(0.1);
    EXPECT_FALSE(Stats(fish).lockObj->ActiveSelf());
}

TEST_F(Cone, ACatchJumpNeedsRoomInTheLoadAndStacksTheFishWhenItEnds) {
    SceneObject* fish = AddFish(1, kOpenWater);
    // A load of 20 is full, so the jump is refused without sound or splash; 19 leaves one place.
    gm->playerCurrentItem = 20;
    cone->CatchFish(*fish);
    fx.Step();
    EXPECT_FALSE(Stats(fish).isCaught);
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(Splashes(), 0);

    gm->playerCurrentItem = 19;
    cone->CatchFish(*fish);
    fx.Step();
    EXPECT_TRUE(Stats(fish).isCaught);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(Splashes(), 1);
    fx.Run(0.9);
    EXPECT_EQ(gm->boatStackCount, 0);
    fx.Run(0.15);
    EXPECT_EQ(gm->boatStackCount, 1);
}

// The fish is gone 0.75 s into its 1.25 s flight; the count at the end still knows its species.
TEST_F(Cone, AFishFlyingToThePlayerIsCountedByTheSpeciesItHadWhenItSetOff) {
    SceneObject* popupFlag = fx.Find("/UI/Game");
    cone->caughtFishPopup = popupFlag;
    // One place left in the boat of 20, and the species caught before (no "New!" flourish).
    fm->playerFishCounts[0] = 19;
    // A level 2 fish counts at index 1, as the final counts {19, 1} show.
    fm->caughtCounts[1] = 1;
    gm->playerCurrentItem = 19;
    SceneObject* fish = AddFish(2, kOpenWater);
    cone->fishToCatch = fish;
    cone->movingFish = true;
    // The handle turns false once the fish is destroyed, where the raw pointer would dangle.
    Handle<SceneObject> flying = fish;
    cone->MoveFishToPlayer(*fish);
    fx.Run(0.7);
    EXPECT_TRUE(flying);
    fx.Run(0.1);
    EXPECT_FALSE(flying);
    // 1.3 s in all, past the 1.25 s flight that ends with the count.
    fx.Run(0.5);
    EXPECT_FALSE(cone->fishToCatch);
    EXPECT_FALSE(cone->movingFish);
    EXPECT_EQ(gm->playerCurrentItem, 20);
    EXPECT_EQ(fx.Prefs().GetInt("playerCurrentItemkey", -1), 20);
    EXPECT_EQ(fm->playerFishCounts, (std::vector<int>{19, 1}));
    EXPECT_EQ(fx.Prefs().GetInt("playerFishCountsKey1", -1), 1);
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "20/20");
    EXPECT_TRUE(fx.Find("/Player/Canvas/MaxLoad")->ActiveSelf());
    // The popup shows the species' picture, under the anchor's parent, and goes after a second.
    SceneObject* popup = fx.Find("/UI/Game/Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChild(0)->GetComponent<Image>()->sprite, "Fish2");
    // 2.1 s after the fish set off popupFlag is already hidden, and by 2.4 s the popup itself is
    // gone.
    fx.Run(0.8);
    EXPECT_FALSE(popupFlag->ActiveSelf());
    fx.Run(0.3);
    EXPECT_EQ(fx.Find("/UI/Game/Popup"), nullptr);
}

// The body steps nothing, so the text must come from the frames Launch ran in SetUp.
TEST_F(Cone, ItsFirstFrameWritesTheCarriedCount) {
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "0/20");
}

}  // namespace
}  // namespace netful
