// Plays through SDL_mixer on SDL's dummy audio driver, which mixes like a real device but makes
// no sound. Nothing waits for sounds to finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "backend/SdlAudioOutput.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/runtime/Runtime.h"

using namespace netful;

namespace {

// A 440 Hz sine at half of full scale. The clip is returned by value, so it outlives the local
// AudioClips that generated it.
AudioClip Tone(const std::string& name, float seconds) {
    AudioClips clips;
    clips.Generate(name, seconds, [](float t) { return 0.5f * std::sin(6.2831853f * 440 * t); });
    return *clips.Find(name);
}

}  // namespace

TEST(SdlAudioOutput, OneShotsFromTheSceneOverlapOnSeparateChannels) {
    // SDL reads this variable when audio is opened, so it is set before the Runtime builds its
    // output; the final 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RuntimeOptions options;
    options.audio = [] { return std::make_unique<SdlAudioOutput>(); };
    Runtime runtime(std::make_unique<MemoryPreferences>(), options);
    ASSERT_TRUE(
        runtime.LoadText(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource"}]}]})")
            .Ok());
    Scene& scene = runtime.GetScene();
    // Null here means the scene is not using the output made by the factory above.
    auto* output = dynamic_cast<SdlAudioOutput*>(&scene.Service<Audio>().Output());
    ASSERT_NE(output, nullptr);
    if (!output->IsOpen()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << output->Error();
    scene.Service<Audio>().Clips().Add(Tone("chime", 2.0f));

    auto* source = scene.Find("/Speaker")->GetComponent<AudioSource>();
    source->PlayOneShot("chime");
    // Read straight after each play: the next call replaces it, even one that starts nothing.
    int first = output->LastChannel();
    source->PlayOneShot("chime", 0.5f);
    int second = output->LastChannel();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(output->PlayingCount(), 2);  // two seconds each: neither has ended yet

    source->PlayOneShot("nothing by this name");
    EXPECT_EQ(output->LastChannel(), -1);
    EXPECT_EQ(output->PlayingCount(), 2);
}

TEST(SdlAudioOutput, ManySoundsAtOnceGetMoreChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOutput output;
    if (!output.IsOpen()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << output.Error();
    AudioClip clip = Tone("coin", 2.0f);
    // SDL_mixer starts with eight channels, so 40 two-second clips need the output to allocate
    // more.
    for (int i = 0; i < 40; ++i) output.Play(&clip, clip.name, 1, 0);
    EXPECT_EQ(output.PlayingCount(), 40);
}

TEST(SdlAudioOutput, WithoutADeviceTheGamePlaysOnSilent) {
    // The setting lasts for the whole process, so a test that needs the dummy driver must set it
    // itself.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioOutput output;
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.Error().empty());
    AudioClip clip = Tone("coin", 0.1f);
    output.Play(&clip, clip.name, 1, 0);
    EXPECT_EQ(output.LastChannel(), -1);
    EXPECT_EQ(output.PlayingCount(), 0);
}

TEST(SdlAudioOutput, ClipsBecomeWavFilesTheMixerCanRead) {
    AudioClip clip;
    clip.name = "edges";
    clip.sampleRate = 22050;
    clip.samples = {0.0f, 1.0f, -1.0f, 2.0f, -0.5f};  // 2 is out of range and is clamped
    std::string wav = EncodeWav(clip);
    // A 44-byte header and five samples of two bytes.
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // Little-endian: the low byte comes first. Going through uint8_t stops a byte above 127 from
    // sign-extending over the other one; 0x00, 0xC0 joins to 0xC000, which is -16384.
    auto s16 = [&](size_t at) {
        return static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | (static_cast<uint8_t>(wav[at + 1]) << 8));
    };
    EXPECT_EQ(s16(22), 1);  // mono
    EXPECT_EQ(static_cast<uint8_t>(wav[24]) | (static_cast<uint8_t>(wav[25]) << 8), 22050);
    EXPECT_EQ(s16(44), 0);
    EXPECT_EQ(s16(46), 32767);
    EXPECT_EQ(s16(48), -32767);
    EXPECT_EQ(s16(50), 32767);
    // -0.5 * 32767 is -16383.5, so this expects rounding to the nearest step, not truncation to
    // -16383.
    EXPECT_EQ(s16(52), -16384);
}
