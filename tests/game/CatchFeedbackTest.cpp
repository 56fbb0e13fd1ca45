#include <gtest/gtest.h>

#include <vector>

#include "fishing/CatchFeedback.h"
#include "platform/Physics.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

class CatchFeedback : public ::testing::Test, public FishingScene {};

TEST_F(CatchFeedback, ABurstOfNetContactsSoundsOnlyForTheFirstFourInHalfASecond) {
    Launch();
    Aboard(1);
    std::vector<SceneObject*> fish;
    for (int k = 0; k < 6; ++k)
        fish.push_back(AddFish(1, kOpenWater + Vec3(0.3f * static_cast<float>(k), 0, 0)));
    fx.Audio().Clear();
    // Touches at 0, 0.1, 0.2, 0.3 and 0.4 s, then one at 0.65 s.
    std::vector<int> heard;
    double start = fx.GetScene().GetTime().time;
    for (double at : {0.0, 0.1, 0.2, 0.3, 0.4, 0.65}) {
        while (fx.GetScene().GetTime().time - start < at - 1e-6) fx.Step();
        fish[heard.size()]->SetPosition(kInNet);
        fx.Step(2);
        heard.push_back(Sounds());
    }
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 4, 5}));
}

TEST_F(CatchFeedback, SevenArrivalsInHalfASecondSplashOnlySixTimes) {
    Launch();
    Aboard(1);
    for (int k = 0; k < 7; ++k)
        AddFish(1, kOpenWater + Vec3(0.3f * static_cast<float>(k), 0, 0))->SetPosition(kInNet);
    fx.Step(2);
    fx.Run(1.0);
    EXPECT_EQ(gm->netObjects.size(), 7u);
    EXPECT_EQ(Splashes(), 6);
}

// Landing destroys the netted fish with their limiters still counting: the counts come back all
// the same, and the next catch sounds and splashes again.
TEST_F(CatchFeedback, LimitersGiveTheirCountBackWhenTheFishIsDestroyedInTheWindow) {
    Launch();
    Aboard(1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int k = 0; k < 7; ++k)
            AddFish(1, kOpenWater + Vec3(0.3f * static_cast<float>(k), 0, 0))->SetPosition(kInNet);
        fx.Step(2);
        for (int frame = 0; frame < 600 && gm->netObjects.size() < 7; ++frame) fx.Step();
        ASSERT_EQ(gm->netObjects.size(), 7u);
        // The sound's window closed while they flew; the splash's is still open.
        EXPECT_GT(gm->concurrentCatchesVFX, 0);
        for (auto& f : gm->netObjects) fx.GetScene().Destroy(f.Get());
        gm->netObjects.clear();
        gm->playerCurrentItem = 0;
        for (int& carried : fm->playerFishCounts) carried = 0;
        fx.Step();
        EXPECT_EQ(gm->concurrentCatchesSFX, 0);
        EXPECT_EQ(gm->concurrentCatchesVFX, 0);
    }
    fx.Run(1.6);  // the earlier splashes go
    fx.Audio().Clear();
    SceneObject* fish = AddFish(1, kOpenWater);
    MoveTo(fish, kInNet);
    fx.Run(1.0);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(Splashes(), 1);
}

TEST_F(CatchFeedback, CatchEffectsPunchTheBoatOnceAtATimeAndEachWakesTheWaterCollider) {
    Launch();
    SceneObject* visual = fx.Find("/Boat/Visual0");
    Collider* water = fx.Get<Collider>("/Boat/Water0");
    Behaviour& runner = *fx.Get<FishManager>("/FishManager");
    water->enabled = false;
    runner.StartRoutine(CaughtFishEffect(gm));
    EXPECT_EQ(gm->boatCanScale, 1);
    fx.Run(0.05);
    EXPECT_NE(visual->LocalScale(), Vec3(1));
    fx.Run(0.05);
    runner.StartRoutine(CaughtFishEffect(gm));
    fx.Run(0.15);
    EXPECT_EQ(gm->boatCanScale, 0);
    EXPECT_EQ(visual->LocalScale(), Vec3(1));  // the second did not punch once the first ended
    fx.Run(0.45);
    EXPECT_FALSE(water->enabled);
    fx.Run(0.05);
    EXPECT_TRUE(water->enabled);  // 0.75 s after the first
    water->enabled = false;
    fx.Run(0.05);
    EXPECT_FALSE(water->enabled);
    fx.Run(0.05);
    EXPECT_TRUE(water->enabled);  // 0.75 s after the second
}

}  // namespace
}  // namespace netful
