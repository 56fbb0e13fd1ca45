/*
 * Holds each generated sound style to limits on length, loudness and edge level, then checks how
 * such sounds are merged into a scene's clips. AddMissingSounds changes the AudioClips it is
 * given, so both merge tests seed one first and read it back by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "backend/DefaultSounds.h"

using namespace netful;

TEST(DefaultSounds, AreAudibleShortAndStartAndEndSilentWithoutClicks) {
    for (SoundStyle style : {SoundStyle::Pop, SoundStyle::Coin, SoundStyle::Chime, SoundStyle::Splash}) {
        SCOPED_TRACE(static_cast<int>(style));
        AudioClip clip = MakeDefaultSound("s", style, 3);
        // Fatal on failure, because front() and back() below are undefined on an empty vector.
        ASSERT_GT(clip.samples.size(), 100u);
        EXPECT_LE(clip.Length(), 1.0f);
        float peak = 0;
        for (float s : clip.samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::abs(clip.samples.front()), 0.01f);
        EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
    }
}

TEST(DefaultSounds, FillOnlyTheNamesWithoutSamples) {
    AudioClips clips;
    clips.Generate("coin", 0.5f, [](float) { return 0.25f; });
    // A clip with a name but no samples still counts as missing and gets filled.
    clips.Add(AudioClip{"empty", 44100, {}});
    AddMissingSounds(clips, {{"coin", SoundStyle::Coin},
                             {"empty", SoundStyle::Pop},
                             {"", SoundStyle::Pop},
                             {"splash", SoundStyle::Splash}});
    // The constant 0.25 marks the seeded clip, so a generated coin sound in its place would show.
    EXPECT_FLOAT_EQ(clips.Find("coin")->samples[100], 0.25f);  // the scene's own clip stays
    EXPECT_FALSE(clips.Find("empty")->samples.empty());
    EXPECT_FALSE(clips.Find("splash")->samples.empty());
    // Four requests leave three names: the unnamed one adds no entry.
    EXPECT_EQ(clips.Names(), (std::vector<std::string>{"coin", "empty", "splash"}));
}

// A run nobody hears names the same clips, so it plays the same game, and makes none of them.
TEST(DefaultSounds, NameButDoNotMakeThemForARunNobodyHears) {
    AudioClips clips;
    clips.Generate("coin", 0.5f, [](float) { return 0.25f; });
    AddMissingSounds(
        clips, {{"coin", SoundStyle::Coin}, {"", SoundStyle::Pop}, {"splash", SoundStyle::Splash}}, false);
    EXPECT_FLOAT_EQ(clips.Find("coin")->samples[100], 0.25f);
    // The name must be found even though its clip stays empty.
    ASSERT_NE(clips.Find("splash"), nullptr);
    EXPECT_TRUE(clips.Find("splash")->samples.empty());
    EXPECT_EQ(clips.Names(), (std::vector<std::string>{"coin", "splash"}));
}
