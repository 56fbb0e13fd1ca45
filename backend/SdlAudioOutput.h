#pragma once
// The sound device through SDL2_mixer: each one-shot on a channel of its own, so sounds overlap.
// Without a device (no sound card, no driver) the game plays on silent.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace netful {

class SdlAudioOutput : public AudioOutput {
public:
    // Opens the device; when it cannot, says so once on stderr and stays silent.
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool IsOpen() const { return open_; }
    // Why the device did not open, or empty.
    const std::string& Error() const { return error_; }

    void Play(const AudioClip* clip, std::string_view name, float volume, double gameTime) override;

    // The channel the latest sound started on, or -1 when it did not start.
    int LastChannel() const { return lastChannel_; }
    // Channels playing now.
    int PlayingCount() const;

private:
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();

    struct Converted {
        const float* samples;  // the clip's buffer it was made from; another buffer means a new clip
        size_t count;
        int sampleRate;
        Mix_Chunk* chunk;
    };
    std::unordered_map<std::string, Converted> chunks_;
    bool open_ = false;
    int channels_ = 0;
    int lastChannel_ = -1;
    std::string error_;
};

// Encodes mono samples in [-1, 1] as a 16-bit PCM WAV file in memory.
std::string EncodeWav(const AudioClip& clip);

}  // namespace netful
