/*
 * Drives the player with synthetic finger events in player.json and checks running, swimming and
 * steering the boat. Stick and Release merely queue pointer events; the following Step or Run
 * consumes them, after which position, heading, pose and field of view are compared. Entering or
 * leaving the water needs a few physics steps as well, hence the short runs after the player is
 * moved. The boat tests build on the on-foot setup and then hand over the boat's mover as boarding
 * would.
 */
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/Input.h"
#include "player/PlayerAnimController.h"
#include "player/PlayerMovement.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

constexpr Vec2 kStickCenter{540, 600};  // reference pixels, clear of the interface
constexpr float kSpeed = 6;             // units per second, the fixture's _moveSpeed
// Also where the scene puts the player: several tests compare against it without moving the player
// there first.
constexpr Vec3 kStart{0, -3, 0};

class PlayerOnFoot : public ::testing::Test {
protected:
    PlayerOnFoot() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(FixturePath("player.json"))) << fx.Error();
        fx.Step();
        player = fx.Find("/Player");
        pm = player->GetComponent<PlayerMovement>();
        anim = player->GetComponent<PlayerAnimController>();
        gm = fx.GetScene().Instance<GameManager>();
        ASSERT_NE(gm, nullptr);
    }

    Input& GetInput() { return fx.GetScene().Service<Input>(); }
    // Finger down and dragged by `offset` in the same frame (the joystick appears where it lands).
    void Stick(Vec2 offset) {
        // The press fixes the joystick's centre and the move gives the deflection, so the order of
        // the two events matters.
        GetInput().Push({PointerPhase::Down, 0, kStickCenter});
        GetInput().Push({PointerPhase::Move, 0, kStickCenter + offset});
    }
    void Release() { GetInput().Push({PointerPhase::Up, 0, kStickCenter}); }
    Animator& PlayerAnimator() { return *anim->_animator; }
    Camera& MainCam() { return *MainCamera(fx.GetScene()); }

    SceneFixture fx;
    SceneObject* player = nullptr;
    PlayerMovement* pm = nullptr;
    PlayerAnimController* anim = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(PlayerOnFoot, AnyDeflectionOutsideTheDeadZoneRunsAtFullSpeed) {
    struct Case {
        const char* name;
        Vec2 offset;  // reference pixels; the rim is 100 away
        // Speed does not scale with deflection: 50 pixels and 250 both cover 6 * 0.5 = 3 units.
        // Only the direction counts, so an offset of {1, 250} drifts 3 * 1/250 = 0.012 units
        // sideways.
        Vec3 travel;  // units after half a second
        AnimState state;
    } cases[] = {
        {"straight up past the rim", {0, 250}, {0, 0, kSpeed / 2}, AnimState::Run},
        {"a hair right of straight up", {1, 250}, {0.012f, 0, kSpeed / 2}, AnimState::Run},
        {"a hair left of straight up", {-1, 250}, {-0.012f, 0, kSpeed / 2}, AnimState::Run},
        {"half way up", {0, 50}, {0, 0, kSpeed / 2}, AnimState::Run},
        {"half way right", {50, 0}, {kSpeed / 2, 0, 0}, AnimState::Run},
        {"straight down past the rim", {0, -250}, {0, 0, -kSpeed / 2}, AnimState::Run},
        {"inside the dead zone", {0, 15}, {0, 0, 0}, AnimState::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Position is reset for each row, but the heading carries over from the row before; travel
        // must not depend on it.
        player->SetPosition(kStart);
        Stick(c.offset);
        fx.Run(0.5);
        Vec3 travel = player->Position() - kStart;
        EXPECT_NEAR(travel.x, c.travel.x, 0.01f);
        EXPECT_NEAR(travel.y, 0, 1e-5f) << "no vertical part";
        EXPECT_NEAR(travel.z, c.travel.z, 0.01f);
        EXPECT_EQ(anim->CurrentAnimState, c.state);
        Release();
        // The release takes effect in the next frame, and it also leaves the stick free for the
        // next row's press.
        fx.Step();
        EXPECT_EQ(anim->CurrentAnimState, AnimState::Idle) << "released";
    }
}

TEST_F(PlayerOnFoot, TurnsTowardTheExactOppositeHeadingThroughIncreasingYaw) {
    ASSERT_EQ(player->EulerAngles().y, 0);
    // Straight down is 180 degrees from the starting heading, so both ways round are equally long
    // and the sign of the first step shows which was taken.
    Stick({0, -250});
    fx.Step();
    float first = player->EulerAngles().y;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 90) << "a wrap to -180 would read close to 360";
    fx.Run(1.0);
    EXPECT_NEAR(player->EulerAngles().y, 180, 0.5f);
    EXPECT_EQ(player->EulerAngles().x, 0);
    EXPECT_EQ(player->EulerAngles().z, 0);
}

TEST_F(PlayerOnFoot, FirstStepWidensTheViewOnce) {
    ASSERT_EQ(MainCam().fieldOfView, 45);
    // A second without input shows that time alone does not start the widening.
    fx.Run(1.0);
    EXPECT_EQ(MainCam().fieldOfView, 45) << "standing still is no step";
    EXPECT_FALSE(gm->gameStarted);

    Stick({0, 250});
    fx.Step();
    EXPECT_TRUE(gm->gameStarted);
    fx.Run(0.4);
    // About 0.4 s in, the view is caught between its two ends, which shows a gradual change rather
    // than a jump; by 0.9 s it has arrived.
    EXPECT_GT(MainCam().fieldOfView, 45);
    EXPECT_LT(MainCam().fieldOfView, 65);
    fx.Run(0.5);
    EXPECT_FLOAT_EQ(MainCam().fieldOfView, 65);

    // Later steps do not start it again.
    MainCam().fieldOfView = 50;
    Release();
    fx.Step();
    Stick({0, 250});
    fx.Run(1.0);
    // 50 is neither end of the widening, so a second run of it would have moved the value.
    EXPECT_EQ(MainCam().fieldOfView, 50);
}

TEST_F(PlayerOnFoot, CantMoveFreezesMovementAnimationAndCanvas) {
    SceneObject& canvas = *pm->canvas;
    // This frame turns the canvas to the camera and so supplies the rotation to compare with at
    // the end.
    fx.Step();
    Quat facingCamera = canvas.Rotation();
    // A rotation the game would not leave there: if it survives, the canvas was not touched. The
    // swim pose below serves as the same kind of marker for the animation.
    canvas.SetRotation(Quat{1, 0, 0, 0});
    anim->PlayAnimSwimIdle();
    pm->cantMove = true;
    Stick({0, 250});
    fx.Run(0.5);
    EXPECT_EQ(player->Position(), kStart);
    EXPECT_EQ(anim->CurrentAnimState, AnimState::SwimIdle);
    EXPECT_TRUE(PlayerAnimator().GetBool("SwimIdle"));
    EXPECT_EQ(canvas.Rotation(), (Quat{1, 0, 0, 0}));
    EXPECT_FALSE(gm->gameStarted);

    pm->cantMove = false;
    // The finger is still down from before, so a single frame is enough to move the player.
    fx.Step();
    EXPECT_NE(player->Position(), kStart);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(canvas.Rotation(), facingCamera), 1, 1e-3f) << "turned to the camera again";
}

TEST_F(PlayerOnFoot, MovementDisabledAsksForTheIdlePoseEveryFrame) {
    pm->isMoveEnabled = false;
    Stick({0, 250});
    for (int frame = 0; frame < 3; ++frame) {
        // Put back before each frame, so that finding Idle afterwards means it was requested in
        // that very frame and not left from an earlier one.
        anim->PlayAnimRun();
        fx.Step();
        EXPECT_EQ(anim->CurrentAnimState, AnimState::Idle);
    }
    EXPECT_EQ(player->Position(), kStart);

    gm->inBoat = true;
    anim->PlayAnimRun();
    fx.Step();
    EXPECT_EQ(anim->CurrentAnimState, AnimState::BoatIdle) << "aboard";
}

TEST_F(PlayerOnFoot, HandTutorialShowsUntilTheFirstTouch) {
    SceneObject& hand = *pm->_handTutorial;
    EXPECT_TRUE(hand.ActiveSelf()) << "the scene keeps it hidden until the game shows it";
    fx.Run(1.0);
    EXPECT_TRUE(hand.ActiveSelf());
    // 10 pixels lie inside the dead zone, where even 15 cause no movement, so it is the touch and
    // not a step that hides the hand.
    Stick({0, 10});
    fx.Step();
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_FALSE(pm->_shouldHandTutorialActive);
}

TEST_F(PlayerOnFoot, DustHidesWhileStandingAndReturnsWithTheRun) {
    SceneObject& dust = *pm->dirtFX;
    fx.Step();
    EXPECT_FALSE(dust.ActiveSelf());
    Stick({0, 250});
    fx.Step();
    EXPECT_TRUE(dust.ActiveSelf());
    Release();
    fx.Step();
    EXPECT_FALSE(dust.ActiveSelf());
}

TEST_F(PlayerOnFoot, WadingInSwimsSlowerAndWadingOutRestoresTheLandSpeed) {
    SceneObject& model = *player->GetChild(0);
    SceneObject& trail = *pm->waterTrail;
    ASSERT_EQ(pm->_moveSpeedLand, kSpeed);
    // 6 / 1.5 = 4 units per second in the water.
    ASSERT_FLOAT_EQ(pm->_moveSpeedWater, kSpeed / 1.5f);

    player->SetPosition({30, -3, 0});
    fx.Run(0.05);  // a few physics steps
    EXPECT_TRUE(pm->inWater);
    EXPECT_FLOAT_EQ(pm->_moveSpeed, kSpeed / 1.5f);
    EXPECT_TRUE(trail.ActiveSelf());
    fx.Run(0.2);
    // The visible model, the player's first child, is what sinks; back on land it has to return to
    // exactly -3.
    EXPECT_LT(model.Position().y, -3.0f) << "sunk while swimming";
    EXPECT_EQ(anim->CurrentAnimState, AnimState::SwimIdle);

    Stick({0, 250});
    fx.Run(0.5);
    EXPECT_EQ(anim->CurrentAnimState, AnimState::Swim);
    // Half a second at 4 units per second makes 2 units, against 3 on land.
    EXPECT_NEAR(player->Position().z, kSpeed / 1.5f / 2, 0.01f);
    Release();

    pm->_moveSpeed = 11;  // whatever changed it meanwhile, the land speed comes back
    player->SetPosition(kStart);
    fx.Run(0.05);
    EXPECT_FALSE(pm->inWater);
    // 6 and not 11: the speed is taken from the stored land speed, not worked back from the
    // current value.
    EXPECT_EQ(pm->_moveSpeed, kSpeed);
    EXPECT_FALSE(trail.ActiveSelf());
    fx.Run(0.2);
    EXPECT_FLOAT_EQ(model.Position().y, -3.0f);
    EXPECT_EQ(anim->CurrentAnimState, AnimState::Idle);
}

class PlayerInBoat : public PlayerOnFoot {
protected:
    void SetUp() override {
        PlayerOnFoot::SetUp();
        boat = gm->boatObject.Get();
        // What boarding hands over.
        gm->inBoat = true;
        // PlayerMovement moves whatever this handle names, so from here on the stick acts on the
        // boat.
        pm->_characterController = boat->GetComponent<CharacterMover>();
        // Set above the water at -2, so that a later height of -3.06 can only come from steering.
        boat->SetPosition({0, -2, 40});
    }
    SceneObject* boat = nullptr;
};

TEST_F(PlayerInBoat, StickSteersTheBoatAtWaterHeightWithoutWideningTheView) {
    Stick({250, 0});
    fx.Run(0.5);
    // The player is not parented to the boat in this setup, so any movement here would mean that
    // the wrong mover was driven.
    EXPECT_EQ(player->Position(), kStart);
    EXPECT_NEAR(boat->Position().x, kSpeed / 2, 0.01f);
    EXPECT_FLOAT_EQ(boat->Position().y, -3.06f);
    EXPECT_NEAR(boat->EulerAngles().y, 90, 1.0f);
    EXPECT_EQ(anim->CurrentAnimState, AnimState::BoatIdle);
    EXPECT_EQ(MainCam().fieldOfView, 45);
    EXPECT_FALSE(gm->gameStarted);
}

TEST_F(PlayerInBoat, ReleasedStickLeavesBoatAndPoseAsTheyAre) {
    Stick({250, 0});
    fx.Run(0.2);
    Release();
    fx.Step();
    // A height of -1 is off the water level on purpose: it must stay, because without the stick
    // the boat is not brought to -3.06 either.
    boat->SetPosition({5, -1, 45});
    Quat heading = boat->Rotation();
    // Serves as a marker: a request for the boat's idle pose would replace it.
    anim->PlayAnimRun();
    fx.Run(0.5);
    EXPECT_EQ(boat->Position(), (Vec3{5, -1, 45}));
    EXPECT_EQ(boat->Rotation(), heading);
    EXPECT_EQ(anim->CurrentAnimState, AnimState::Run) << "no animation request";
}

}  // namespace
}  // namespace netful
