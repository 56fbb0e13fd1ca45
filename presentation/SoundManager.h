#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace netful {

// Plays the game's short sound effects as overlapping one-shots through one audio source. Clips
// are named; the fields hold clip names.
class SoundManager : public Behaviour {
public:
    ~SoundManager() override;

    std::string mountBoat;
    std::string unlockMarket;
    std::string unlockBoat;
    std::string marketBuyProgression;
    std::string coinFlipping;
    std::string coinFlyToStorage;
    std::vector<std::string> catchFishSFX;  // must not be empty
    // The player's sound switch, kept in the save: off plays nothing.
    bool soundOn = true;
    std::string soundOffKey = "soundOffKey";  // 1 once the player switched the sound off

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;

    void PlaySFX(const std::string& audioClip);
    // Switches the sound on or off and keeps the choice.
    void SetSoundOn(bool on);
    // Picks a catch sound; plays nothing itself.
    std::string PlayRandomCatchSFX();

private:
    Handle<AudioSource> _audioSource;
};

}  // namespace netful
