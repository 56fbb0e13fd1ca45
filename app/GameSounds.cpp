/*
 * Lists the sounds held by the scene's SoundManager, each with a style and a number, and has
 * AddMissingSounds fill in the clips; a scene without a SoundManager or Audio is left as it is.
 */
#include "app/GameSounds.h"

#include <vector>

#include "backend/DefaultSounds.h"
#include "platform/Audio.h"
#include "platform/Scene.h"
#include "presentation/SoundManager.h"

namespace netful {

void AddGameSounds(Scene& scene, bool audible) {
    SoundManager* sm = scene.Instance<SoundManager>();
    Audio* audio = scene.TryService<Audio>();
    if (!sm || !audio) return;
    std::vector<WantedSound> wanted = {
        {sm->mountBoat, SoundStyle::Splash, 0},  {sm->unlockMarket, SoundStyle::Chime, 0},
        {sm->unlockBoat, SoundStyle::Chime, 2},  {sm->marketBuyProgression, SoundStyle::Coin, 2},
        {sm->coinFlipping, SoundStyle::Coin, 0}, {sm->coinFlyToStorage, SoundStyle::Pop, 0}};
    // Numbering starts at 1 because mountBoat already uses Splash 0.
    for (size_t i = 0; i < sm->catchFishSFX.size(); ++i)
        wanted.push_back({sm->catchFishSFX[i], SoundStyle::Splash, static_cast<int>(i) + 1});
    AddMissingSounds(audio->Clips(), wanted, audible);
}

}  // namespace netful
