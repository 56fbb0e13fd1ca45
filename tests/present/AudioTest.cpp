/*
 * Checks that one-shot sounds asked of an AudioSource arrive in the sound log with the right clip,
 * time and volume, and that generated clips have the right length and range. The fixture makes two
 * clips and one source; tests run frames to move the clock, play, and then read the log.
 */
#include <cmath>

#include "PresentFixture.h"

namespace netful::testing {

namespace {

class SoundSource : public PresentScene {
protected:
    SoundSource() {
        audio = &scene.Service<Audio>();
        audio->Clips().Generate("mountBoat", 0.25f, [](float t) { return std::sin(t * 440 * 6.2831853f); });
        // A constant 2 lies outside the sample range on purpose, so that clamping shows.
        audio->Clips().Generate("unlockBoat", 0.5f, [](float) { return 2.0f; });
        source = scene.CreateObject("SoundManager")->AddComponent<AudioSource>();
    }
    Audio* audio;
    AudioSource* source;
};

}  // namespace

TEST_F(SoundSource, OneShotsOverlapAndAreRecordedWithTimeAndVolume) {
    Frames(30);
    source->PlayOneShot("mountBoat");
    source->PlayOneShot("unlockBoat", 0.5f);
    Frames(30);
    // The source's volume multiplies the shot's own: 0.5 times 0.5 gives the 0.25 expected below.
    // The two entries already logged keep the volumes they were played at.
    source->volume = 0.5f;
    source->PlayOneShot("mountBoat", 0.5f);
    const auto& log = sound->Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].clip, "mountBoat");
    EXPECT_NEAR(log[0].time, 0.5, 1e-6);
    EXPECT_EQ(log[0].volume, 1.0f);
    EXPECT_EQ(log[1].clip, "unlockBoat");
    EXPECT_NEAR(log[1].time, 0.5, 1e-6) << "the same frame: both sound, overlapping";
    EXPECT_EQ(log[1].volume, 0.5f);
    EXPECT_NEAR(log[2].time, 1.0, 1e-6);
    EXPECT_EQ(log[2].volume, 0.25f);
    EXPECT_TRUE(log[2].found);
}

TEST_F(SoundSource, DisabledOrHiddenSourcesAndEmptyNamesStaySilent) {
    source->enabled = false;
    source->PlayOneShot("mountBoat");
    // Each cause of silence is undone before the next is tried, so every one has to work alone.
    // For the empty name the source is enabled and shown again.
    source->enabled = true;
    source->Object().SetActive(false);
    source->PlayOneShot("mountBoat");
    source->Object().SetActive(true);
    source->PlayOneShot("");
    EXPECT_TRUE(sound->Log().empty());
}

TEST_F(SoundSource, UnknownClipsAreStillPassedOnAsMissing) {
    // No clip has this name. The request is still logged, marked as not found, so a misspelled
    // name leaves a trace.
    source->PlayOneShot("catchFish9");
    ASSERT_EQ(sound->Log().size(), 1u);
    EXPECT_FALSE(sound->Log()[0].found);
}

TEST_F(SoundSource, GeneratedClipsHaveTheirLengthAndStayInRange) {
    const AudioClip* clip = audio->Clips().Find("unlockBoat");
    ASSERT_NE(clip, nullptr);
    // Half a second at 44100 samples a second.
    EXPECT_EQ(clip->samples.size(), 22050u);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->samples.front(), 1.0f) << "samples are clamped to [-1, 1]";
    EXPECT_EQ(audio->Clips().Names(), (std::vector<std::string>{"mountBoat", "unlockBoat"}));
}

}  // namespace netful::testing
