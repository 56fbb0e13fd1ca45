/*
 * Registers the player and camera behaviours under names matching their classes, and adds the
 * scene check that reports a game manager's player that has no PlayerMovement.
 */
#include "platform/Registry.h"
#include "player/CameraController.h"
#include "player/LookatCamera.h"
#include "player/PlayerAnimController.h"
#include "player/PlayerMovement.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Add<PlayerMovement>("PlayerMovement");
    registry.Add<PlayerAnimController>("PlayerAnimController");
    registry.Add<CameraController>("CameraController");
    registry.Add<LookatCamera>("LookatCamera");
    registry.AddSceneCheck({"the player moves", CheckPlayerMoves});
}

}  // namespace netful
