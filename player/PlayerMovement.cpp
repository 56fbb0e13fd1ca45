/*
 * Drives the player from the virtual stick: FrameStep picks walking, swimming or sailing from the
 * game manager's state, and both movement paths take their direction from JoystickDirection, their
 * yaw from SmoothedHeading and their pace from _moveSpeed. The water triggers switch inWater and
 * _moveSpeed between the land and water values, which GroundMovement then uses. StartUp finds the
 * animation controller, and FirstFrame finds the game manager and derives the two speeds, so both
 * must run before the first FrameStep or trigger.
 */
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/DesignCheck.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Trig.h"
#include "platform/Tween.h"
#include "player/PlayerAnimController.h"
#include "state/GameManager.h"
#include "state/ScenePart.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kRunThreshold = 0.75f;   // stick length above which the player runs
constexpr float kBoatThreshold = 0.85f;  // stick length above which the boat sails
constexpr float kSwimIdleThreshold = 0.1f;
constexpr float kBoatHeight = -3.06f;       // world units: the boat sits on the water surface
constexpr float kModelHeightLand = -3.0f;   // world units: the model's feet on the ground
constexpr float kModelHeightWater = -3.5f;  // world units: the model sunk to the chest
constexpr float kModelHeightTime = 0.15f;   // seconds
constexpr float kZoomedOutFov = 65;         // degrees, the view after the first step
constexpr float kZoomOutTime = 0.85f;       // seconds

}  // namespace

PlayerMovement::~PlayerMovement() {
    GetScene().Unpublish(this);
}

// Returns an empty string when there is nothing to report, which includes a scene with no manager,
// an unset player field and a player that lives in a template.
std::string CheckPlayerMoves(const Scene& scene) {
    const GameManager* gm = FindInScene<GameManager>(scene, true);
    if (!gm || !gm->player || InTemplate(*gm->player) || gm->player->GetComponent<PlayerMovement>()) return "";
    return AsLinesOf(*gm, "GameManager",
                     "field player: " + gm->player->Path() + " has no PlayerMovement; point it at the player");
}

void PlayerMovement::Reflect(Fields& f) {
    f("_moveSpeed", _moveSpeed);
    f("_turnSmoothTimeLand", _turnSmoothTimeLand);
    f("_turnSmoothTimeWater", _turnSmoothTimeWater);
    f("joystick", joystick);
    f("coinTr", coinTr);
    f("_handTutorial", _handTutorial);
    f("_characterController", _characterController);
    f("inWater", inWater);
    f("bag", bag);
    f("colliderLand", colliderLand);
    f("colliderWater", colliderWater);
    f("coneDisplay", coneDisplay);
    f("waterTrail", waterTrail);
    f("canvas", canvas);
    f("waterDropFX", waterDropFX);
    f("dirtFX", dirtFX);
    f("diving", diving);
}

void PlayerMovement::ReflectState(Fields& f) {
    f("_moveSpeedWater", _moveSpeedWater);
    f("_moveSpeedLand", _moveSpeedLand);
    f("_turnSmoothVelocity", _turnSmoothVelocity);
    f("isMoveEnabled", isMoveEnabled);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("_shouldHandTutorialActive", _shouldHandTutorialActive);
    f("cantMove", cantMove);
}

// Both needs are reported together. They matter because the movement code follows gm and
// _animController without null tests.
std::string PlayerMovement::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "the player reads whether it is aboard from it"));
    if (!Object().GetComponent<PlayerAnimController>())
        p.Add(Object().Path() +
              " has no PlayerAnimController; the player's poses are asked through it: add one");
    return p.Text();
}

void PlayerMovement::StartUp() {
    isMoveEnabled = true;
    GetScene().Publish(this);
    _animController = Object().GetComponent<PlayerAnimController>();
}

void PlayerMovement::FirstFrame() {
    gm = Instance<GameManager>();
    _moveSpeedLand = _moveSpeed;
    // The designed _moveSpeed is the land speed and must still be untouched here; 6 on land gives
    // 4 in water.
    _moveSpeedWater = _moveSpeed / 1.5f;
    ShowHandTutorial();
}

void PlayerMovement::FrameStep() {
    // cantMove stops the whole step, including the idle poses and the canvas facing the camera,
    // while a false isMoveEnabled stops movement but still asks for an idle pose.
    if (cantMove) return;
    if (canvas) {
        if (Camera* cam = MainCamera(GetScene())) canvas->LookAt(cam->Object().Position(), Up());
    }
    if (gm->inBoat)
        BoatMovement();
    else
        GroundMovement();
}

void PlayerMovement::ShowHandTutorial() {
    if (_handTutorial && _handTutorial->ActiveSelf() != _shouldHandTutorialActive)
        _handTutorial->SetActive(_shouldHandTutorialActive);
}

Vec3 PlayerMovement::JoystickDirection() {
    // Any press in the frame retires the hand, not just one on the stick. GroundMovement and
    // BoatMovement return before this call while isMoveEnabled is false, so presses made then
    // leave the hand showing.
    if (Input* input = GetScene().TryService<Input>(); input && input->PointerDownThisFrame()) {
        _shouldHandTutorialActive = false;
        ShowHandTutorial();
    }
    horizontal = joystick ? joystick->Horizontal() : 0.0f;
    // A stick dragged straight up past its rim reads exactly 1: that is full deflection, not rest.
    vertical = joystick ? std::min(joystick->Vertical(), 1.0f) : 0.0f;
    Vec3 direction{horizontal, 0, vertical};
    float length = glm::length(direction);
    // Too short a vector is treated as rest, which also keeps the division below away from zero.
    // Otherwise tilt strength is dropped: a stick at (0.3, 0.4) has length 0.5 and gives (0.6, 0,
    // 0.8).
    if (length <= 0.00001f) return Vec3{0, 0, 0};
    return direction / length;
}

float PlayerMovement::SmoothedHeading(const SceneObject& object, Vec3 direction, float smoothTime) {
    // x comes before z so that yaw 0 faces +z: a stick pushed right, (1, 0, 0), gives 90 degrees.
    float target = Atan2(direction.x, direction.z) * kRadToDeg;
    float current = object.EulerAngles().y;
    // Wrapped here, once, so that the exact opposite heading always turns through +180.
    float difference = DeltaAngle(current, target);
    // Aiming at current + difference instead of target avoids the long way round: from 350 to 10
    // the difference is 20, so the goal is 370. _turnSmoothVelocity carries the turning speed from
    // one call to the next.
    return SmoothDamp(current, current + difference, _turnSmoothVelocity, smoothTime,
                      std::numeric_limits<float>::infinity(), GameTime().deltaTime);
}

void PlayerMovement::GroundMovement() {
    PlayerAnimController& anim = *_animController;
    if (!isMoveEnabled) {
        anim.PlayAnimIdle();
        return;
    }
    Vec3 direction = JoystickDirection();
    float m = glm::length(direction);
    if (m <= kRunThreshold || diving) {
        if (!inWater) {
            anim.PlayAnimIdle();
            if (dirtFX) dirtFX->SetActive(false);
        } else if (m <= kSwimIdleThreshold) {
            anim.PlayAnimSwimIdle();
        }
        if (anim._animator) anim._animator->speed = 1;
        return;
    }
    if (!inWater) {
        anim.PlayAnimRun();
        // The dust hidden while standing comes back with the next run.
        if (dirtFX && !dirtFX->ActiveSelf()) dirtFX->SetActive(true);
    } else {
        anim.PlayAnimSwim();
    }
    SceneObject& self = Object();
    float heading = SmoothedHeading(self, direction, _turnSmoothTimeLand);
    self.SetEulerAngles(Vec3{0, heading, 0});
    // direction has length 1 here, so the step is speed times frame time: 6 units per second over
    // 0.02 s moves 0.12 units.
    if (_characterController) _characterController->Move(direction * _moveSpeed * GameTime().deltaTime);
    // The first real step starts the game; the flag keeps the zoom from being started again on
    // later steps.
    if (!gm->gameStarted) {
        if (Camera* cam = MainCamera(GetScene()))
            GetScene().Service<Tweens>().FieldOfView(*cam, kZoomedOutFov, kZoomOutTime);
        gm->gameStarted = true;
    }
}

void PlayerMovement::BoatMovement() {
    PlayerAnimController& anim = *_animController;
    if (!isMoveEnabled) {
        anim.PlayAnimBoatIdle();
        return;
    }
    Vec3 direction = JoystickDirection();
    float m = glm::length(direction);
    if (m <= kBoatThreshold || diving) return;
    anim.PlayAnimBoatIdle();
    SceneObject& boat = *gm->boatObject;
    float heading = SmoothedHeading(boat, direction, _turnSmoothTimeWater);
    boat.SetEulerAngles(Vec3{0, heading, 0});
    Vec3 p = boat.Position();
    // Height is pinned before the move, so vertical drift from earlier frames is removed while
    // sailing.
    boat.SetPosition(Vec3{p.x, kBoatHeight, p.z});
    if (_characterController) _characterController->Move(direction * _moveSpeed * GameTime().deltaTime);
}

void PlayerMovement::UWMovement() {}

// Entering a second water collider while swimming changes nothing, because inWater is already set.
void PlayerMovement::OnTriggerEnter(Collider& other) {
    // Wading in sets up the swimming state that wading out undoes; aboard there is no
    // swimming.
    if (other.Object().tag != tags::kWater || inWater || gm->inBoat) return;
    if (SceneObject* model = Object().GetChild(0))
        GetScene().Service<Tweens>().MoveY(*model, kModelHeightWater, kModelHeightTime);
    inWater = true;
    if (waterTrail) waterTrail->SetActive(true);
    if (dirtFX) dirtFX->SetActive(false);
    _moveSpeed = _moveSpeedWater;
}

// Not gated on inWater or inBoat as entering is: leaving a water collider restores the land height
// and speed either way.
void PlayerMovement::OnTriggerLeave(Collider& other) {
    if (other.Object().tag != tags::kWater) return;
    if (SceneObject* model = Object().GetChild(0))
        GetScene().Service<Tweens>().MoveY(*model, kModelHeightLand, kModelHeightTime);
    inWater = false;
    if (waterTrail) waterTrail->SetActive(false);
    _moveSpeed = _moveSpeedLand;
}

Routine PlayerMovement::WaterDrop() {
    if (waterDropFX) waterDropFX->SetActive(true);
    co_await Wait(1.2f);
    if (waterDropFX) waterDropFX->SetActive(false);
}

}  // namespace netful
