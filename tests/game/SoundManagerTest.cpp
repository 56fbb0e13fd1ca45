/*
 * Checks the published sound manager of a small scene: a duplicate gives way, clips started in one
 * frame each reach the audio log, and drawing a random catch clip only returns a name. The fixture
 * steps the scene once before it takes the published instance.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "presentation/SoundManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

class Sound : public ::testing::Test {
protected:
    Sound() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(FixturePath("sound.json"))) << fx.Error();
        // Silent 0.1 s clips are registered under these two names before the first step; the play
        // test later expects its log entry to be marked as found.
        for (const char* clip : {"mountBoat", "unlockBoat"})
            fx.GetScene().Service<Audio>().Clips().Generate(clip, 0.1f, [](float) { return 0.0f; });
        fx.Step();
        sm = fx.GetScene().Instance<SoundManager>();
        ASSERT_NE(sm, nullptr);
    }

    SceneFixture fx;
    SoundManager* sm = nullptr;
};

TEST_F(Sound, ASecondManagerRemovesItsOwnObjectAndTheFirstStaysPublished) {
    EXPECT_EQ(sm, fx.Get<SoundManager>("/Sound"));
    EXPECT_EQ(fx.Find("/SecondSound"), nullptr);
    // Half a second more shows that the published instance does not change later on.
    fx.Run(0.5);
    EXPECT_EQ(fx.GetScene().Instance<SoundManager>(), fx.Get<SoundManager>("/Sound"));
}

TEST_F(Sound, TwoClipsInOneFrameBothSound) {
    sm->PlaySFX(sm->mountBoat);
    sm->PlaySFX(sm->mountBoat);
    sm->PlaySFX(sm->unlockBoat);
    const auto& log = fx.Audio().Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].clip, "mountBoat");
    EXPECT_EQ(log[1].clip, "mountBoat");
    EXPECT_EQ(log[2].clip, "unlockBoat");
    // No step runs between the calls, so the first and third entries must carry the same time.
    EXPECT_EQ(log[0].time, log[2].time);
    EXPECT_TRUE(log[0].found);
}

TEST_F(Sound, RandomCatchSoundPicksEveryEntryAndPlaysNothingItself) {
    std::set<std::string> picked;
    // If the draw is about even, 300 tries leave practically no chance of missing one of three
    // names.
    for (int i = 0; i < 300; ++i) picked.insert(sm->PlayRandomCatchSFX());
    EXPECT_EQ(picked, (std::set<std::string>{"catch0", "catch1", "catch2"}));
    EXPECT_TRUE(fx.Audio().Log().empty());

    sm->catchFishSFX = {"only"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sm->PlayRandomCatchSFX(), "only");
}

TEST_F(Sound, AnEmptyCatchListGivesNoClipRatherThanReadingPastIt) {
    sm->catchFishSFX.clear();
    EXPECT_EQ(sm->PlayRandomCatchSFX(), "");
    sm->PlaySFX(sm->PlayRandomCatchSFX());
    EXPECT_TRUE(fx.Audio().Log().empty());
}

}  // namespace
}  // namespace netful
