#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class Scene;

class CharacterMover;
class Collider;
class GameManager;
class PlayerAnimController;

// Turns the virtual joystick into movement every frame: the player on foot (running or swimming)
// or, while aboard, the boat. Also holds the player's displays that boarding and other zones swap.
class PlayerMovement : public Behaviour {
public:
    ~PlayerMovement() override;

    GameManager* gm = nullptr;
    float _moveSpeed = 0;               // units per second, the speed in use now
    float _moveSpeedWater = 0;          // units per second
    float _moveSpeedLand = 0;           // units per second
    float _turnSmoothTimeLand = 0.1f;   // seconds
    float _turnSmoothTimeWater = 0.1f;  // seconds, turning the boat
    float _turnSmoothVelocity = 0;      // degrees per second, shared by both modes
    Handle<VirtualJoystick> joystick;
    Handle<PlayerAnimController> _animController;
    Handle<SceneObject> coinTr;
    Handle<SceneObject> _handTutorial;
    bool isMoveEnabled = false;
    float horizontal = 0;                         // [-1, 1]
    float vertical = 0;                           // [-1, 1]
    Handle<CharacterMover> _characterController;  // the player's own on foot, the boat's aboard
    bool _shouldHandTutorialActive = true;        // per scene: a relaunch shows the hand again
    bool inWater = false;
    Handle<SceneObject> bag;
    Handle<SceneObject> colliderLand;
    Handle<SceneObject> colliderWater;
    Handle<SceneObject> coneDisplay;
    Handle<SceneObject> waterTrail;
    Handle<SceneObject> canvas;
    Handle<SceneObject> waterDropFX;
    Handle<SceneObject> dirtFX;
    bool diving = false;
    bool cantMove = false;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    void FrameStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerLeave(Collider& other) override;

    void GroundMovement();
    void BoatMovement();
    void UWMovement();
    Routine WaterDrop();

private:
    // Reads the stick into `horizontal` and `vertical`; returns the unit direction or zero.
    Vec3 JoystickDirection();
    // One smoothed turn step of `object` toward the heading of `direction`; returns the new yaw.
    float SmoothedHeading(const SceneObject& object, Vec3 direction, float smoothTime);
    void ShowHandTutorial();
};

// The game manager's player is the one that moves: checked at load.
std::string CheckPlayerMoves(const Scene& scene);

}  // namespace netful
