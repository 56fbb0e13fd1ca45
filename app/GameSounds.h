#pragma once
namespace netful {

class Scene;

// The scene names its sounds but does not bring them yet: each missing one gets a made sound that
// suits what it is played for. Headless runs get the same clips, so both play the same game.
void AddGameSounds(Scene& scene);

}  // namespace netful
