#pragma once
// Small helpers the shop reactions share for the player's displays.
#include <string>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

class FishManager;
class GameManager;

// Rewrites the carried-count label and hides the load-full sign: a fish has just left the load.
void ShowLoadLightened(GameManager& gm);
// Rewrites the HUD inventory slot of `species` with its carried count, when the slot holds an item.
void ShowSlotCount(FishManager& fm, int species);
// Plays a clip of the scene's sound manager, if there is one.
void PlayClip(Scene& scene, const std::string& clip);

}  // namespace netful
