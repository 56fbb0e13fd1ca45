#pragma once
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class GameManager;

// Lays a paying customer's bank notes at the money stash, note by note, `count` layers of nine,
// then sends the customer out. Run on the behaviour that starts it.
Routine CreateMoneyStack(Handle<GameManager> game, Handle<SceneObject> spawnPos, int count);

}  // namespace netful
