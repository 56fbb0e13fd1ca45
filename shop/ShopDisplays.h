#pragma once
// Small helpers the shop reactions share.
#include <string>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

class GameManager;

// A note flies from the player to `pad` as a payment's price passes a ten.
void MoneyFlourish(GameManager& gm, SceneObject& pad);

}  // namespace netful
