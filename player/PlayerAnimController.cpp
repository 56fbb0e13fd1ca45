/*
 * Shows one pose at a time by clearing the animator's booleans and then setting the one asked for.
 * CurrentAnimState records the request even when no animator is assigned, so it tells what was
 * asked, not what is playing.
 */
#include "player/PlayerAnimController.h"

namespace netful {

void PlayerAnimController::Reflect(Fields& f) {
    f("_animator", _animator);
}

void PlayerAnimController::ReflectState(Fields& f) {
    f("CurrentAnimState", CurrentAnimState);
}

void PlayerAnimController::Set(int id, bool value) {
    if (_animator) _animator->SetBool(id, value);
}

// Runs before the new pose is set; the other way round it would clear the parameter just written.
void PlayerAnimController::FalseAllState() {
    Set(Idle, false);
    Set(Run, false);
    Set(Swim, false);
    Set(SwimIdle, false);
}

void PlayerAnimController::PlayAnimIdle() {
    FalseAllState();
    Set(Idle, true);
    CurrentAnimState = AnimState::Idle;
}

void PlayerAnimController::PlayAnimRun() {
    FalseAllState();
    Set(Run, true);
    CurrentAnimState = AnimState::Run;
}

void PlayerAnimController::PlayAnimSwim() {
    FalseAllState();
    Set(Swim, true);
    CurrentAnimState = AnimState::Swim;
}

void PlayerAnimController::PlayAnimSwimIdle() {
    FalseAllState();
    Set(SwimIdle, true);
    CurrentAnimState = AnimState::SwimIdle;
}

// Recorded as Swim, so CurrentAnimState cannot tell this pose from PlayAnimSwim.
void PlayerAnimController::PlayAnimBoat() {
    FalseAllState();
    Set(Swim, true);
    CurrentAnimState = AnimState::Swim;
}

void PlayerAnimController::PlayAnimBoatIdle() {
    FalseAllState();
    Set(BoatIdle, true);
    CurrentAnimState = AnimState::BoatIdle;
}

}  // namespace netful
