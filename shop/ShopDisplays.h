#pragma once
// Small helpers the shop reactions share.
#include <string>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

class GameManager;

// Plays a clip of the scene's sound manager, if there is one.
void PlayClip(Scene& scene, const std::string& clip);
// A note flies from the player to `pad` as a payment's price passes a ten.
void MoneyFlourish(GameManager& gm, SceneObject& pad);

}  // namespace netful
