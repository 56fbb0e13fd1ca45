#pragma once
// Sound through the browser's Web Audio. Browsers let a page make sound only after the player
// touched it: the page starts the audio on the first touch, click or key, and until then sounds
// are skipped.
#include <string>
#include <unordered_map>

#include "platform/Audio.h"

namespace netful {

class WebAudioOutput : public AudioOutput {
public:
    void Play(const AudioClip* clip, std::string_view name, float volume, double gameTime) override;

private:
    struct Sent {
        const float* samples;  // the buffer the browser's copy was made from
        size_t count;
        int sampleRate;
    };
    std::unordered_map<std::string, Sent> sent_;
};

}  // namespace netful
