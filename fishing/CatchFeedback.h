#pragma once
// What a catch shows and sounds like on the boat: the boat's punch, and the limiters that keep a
// burst of catches from stacking sounds and splashes.
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class GameManager;

// The model of the boat in use, or null when the boat lists do not reach it.
SceneObject* CurrentBoatVisual(const GameManager& gm);
SceneObject* CurrentNetVisual(const GameManager& gm);

// The boat punches once for the catch (not again while it punches) and its water collider is
// woken after the catch. Run on the caught fish's behaviour.
Routine CaughtFishEffect(Handle<GameManager> game);
// Each holds one catch in its counter for half a second.
Routine CatchSFXLimiter(Handle<GameManager> game);
Routine CatchVFXLimiter(Handle<GameManager> game);

}  // namespace netful
