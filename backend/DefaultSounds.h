#pragma once
// Short sounds made in code, for the clip names a scene plays but no file provides.
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace netful {

enum class SoundStyle {
    Pop,     // a soft bubble pop, falling in pitch
    Coin,    // a two-note metallic blip
    Chime,   // a rising three-note arpeggio, for unlocking
    Splash,  // a burst of water noise with a low plop
};

struct WantedSound {
    std::string name;
    SoundStyle style;
    int variant = 0;  // shifts the pitch and the noise, so a list of sounds are not all alike
};

// The sound, at most a second long, starting and ending at silence (no clicks).
AudioClip MakeDefaultSound(const std::string& name, SoundStyle style, int variant = 0,
                           int sampleRate = 44100);
// Makes each wanted sound whose name has no samples yet; empty names and clips that exist are
// left alone. Not `audible` (a run that plays to no device): each missing name gets a clip with
// no samples, found as the made one would be, for nothing of it is ever heard.
void AddMissingSounds(AudioClips& clips, const std::vector<WantedSound>& wanted, bool audible = true);

}  // namespace netful
