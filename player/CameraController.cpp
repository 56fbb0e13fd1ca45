/*
 * Eases its object toward _target plus an offset each frame, and flies the main camera to another
 * object on request. During a flight cantFollow suspends the easing, and the player is frozen
 * through the GameManager's player object.
 */
#include "player/CameraController.h"

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "player/PlayerMovement.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kTransitionTime = 0.6f;  // seconds

void SetPlayerFrozen(Scene& scene, bool frozen) {
    GameManager* gm = scene.Instance<GameManager>();
    if (!gm || !gm->player) return;
    if (auto* pm = gm->player->GetComponent<PlayerMovement>()) pm->cantMove = frozen;
}

}  // namespace

CameraController::~CameraController() {
    GetScene().Unpublish(this);
}

void CameraController::Reflect(Fields& f) {
    f("_target", _target);
    f("_smoothedSpeed", _smoothedSpeed);
    f("_offset", _offset);
}

void CameraController::ReflectState(Fields& f) {
    f("cantFollow", cantFollow);
}

void CameraController::StartUp() {
    GetScene().Publish(this);
}

void CameraController::LateFrameStep() {
    if (cantFollow || !_target) return;
    Vec3 desired = _target->Position() + _offset;
    // Per rendered frame, not per second: the game holds 60 frames per second.
    float t = Clamp01(_smoothedSpeed);
    Vec3 current = Object().Position();
    // With a share of 0.125 and 8 units to go, this frame covers 1 unit and the next 0.875.
    Object().SetPosition(current + (desired - current) * t);
}

Routine CameraController::TransitionRoutine(Handle<SceneObject> target) {
    SetPlayerFrozen(GetScene(), true);
    cantFollow = true;
    if (Camera* cam = MainCamera(GetScene()); cam && target)
        GetScene().Service<Tweens>().Move(cam->Object(), target->Position() + _offset, kTransitionTime);
    // Lasts as long as the tween, so following resumes once it ends. The routine leaves _target
    // alone: unless the caller changes it, the easing heads back to the old target.
    co_await Wait(kTransitionTime);
    cantFollow = false;
    SetPlayerFrozen(GetScene(), false);
}

}  // namespace netful
