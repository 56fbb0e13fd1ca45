#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "state/Session.h"

namespace netful {

class Scene;

// The moments of motion the game sounds, where the motion and not a verb decides when.
enum class Moment {
    CatchLeap,       // a fish leaps for the net or the cone (a catch sound, picked at random)
    FishSplash,      // a fish drops into its tank
    NotesToPlayer,   // the notes at the stash fly to the player
    CoinLanded,      // a market sale's coin reaches the coin label
    Boarding,        // the player boards or lands the boat
    StationClosed,   // the upgrade station closes
};

// Plays the clip of `moment` through the scene's sound manager, if there is one.
void Sound(Scene& scene, Moment moment);

// Plays the game's short sound effects as overlapping one-shots through one audio source, and its
// short vibrations where the phone can vibrate. Clips are named; the fields hold clip names. What
// the game's verbs did is heard here, mapped to clips and buzzes; the rest of the game plays a clip
// itself only where its motion decides when (a fish splashing into a tank, the notes flying).
class SoundManager : public Behaviour, public GameEventListener {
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
    // Buzzes felt on a catch, a finished purchase and a sale, in milliseconds (0: none).
    int catchBuzz = 20;
    int purchaseBuzz = 60;
    int saleBuzz = 40;
    // The player's vibration switch, kept in the save like the sound's.
    bool vibrationOn = true;
    std::string vibrationOffKey = "vibrationOffKey";  // 1 once the player switched vibration off

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    void OnGameEvent(const Event& event, const GameState& state, const Rules& rules) override;
    void Play(Moment moment);

    void PlaySFX(const std::string& audioClip);
    // Switches the sound on or off and keeps the choice.
    void SetSoundOn(bool on);
    // Whether this phone can vibrate at all: the settings show the switch only then.
    bool CanVibrate() const;
    // A buzz of that length, when the phone can vibrate and the switch is on.
    void Vibrate(int milliseconds);
    void SetVibrationOn(bool on);
    // Picks a catch sound; plays nothing itself.
    std::string PlayRandomCatchSFX();

private:
    Handle<AudioSource> _audioSource;
    EventKind lastPaid_ = EventKind::PaidIntoTank;  // what the last pad step paid for
    long long saleFrame_ = -1;                      // the frame of the last counter sale's sound
};

}  // namespace netful
