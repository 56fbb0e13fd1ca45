#pragma once
namespace netful {

class Scene;

// The scene names its sounds but does not bring them yet: each missing one gets a made sound that
// suits what it is played for. A run with no device to hear them (`audible` false: headless, or
// drawing a screenshot) gets the same clip names with no samples: the same game, nothing made.
void AddGameSounds(Scene& scene, bool audible = true);

}  // namespace netful
