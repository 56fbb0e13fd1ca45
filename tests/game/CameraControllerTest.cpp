/*
 * Runs the follow camera and the look-at component inside a loaded scene, frame by frame. The
 * fixture loads player.json, steps once and keeps pointers to the player, the camera and their
 * components. Its tests move the player, set the controller's state or start its transition, then
 * compare the camera with the player's or target's position plus a fixed offset. The look-at test
 * loads the same scene by itself and adds an object to it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/SceneFixture.h"
#include "platform/Camera.h"
#include "player/CameraController.h"
#include "player/LookatCamera.h"
#include "player/PlayerMovement.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

constexpr Vec3 kOffset{0, 10, -8};  // the fixture's _offset

// Sets one float design field by name, as a scene file would.
class SetFloatField : public Fields {
public:
    // The name is kept as a bare pointer, so the string has to outlive this object; the tests pass
    // a literal.
    SetFloatField(const char* name, float value) : name_(name), value_(value) {}
    void Field(const char* name, FieldPtr ptr) override {
        // Reflect offers its fields here by name, and only the matching one is written. It must be
        // a float, since std::get asks for that pointer type.
        if (std::strcmp(name, name_) == 0) *std::get<float*>(ptr) = value_;
    }

private:
    const char* name_;
    float value_;
};

class FollowCamera : public ::testing::Test {
protected:
    FollowCamera() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(FixturePath("player.json"))) << fx.Error();
        fx.Step();
        player = fx.Find("/Player");
        pm = player->GetComponent<PlayerMovement>();
        cam = fx.Find("/MainCamera");
        cc = cam->GetComponent<CameraController>();
        ASSERT_EQ(fx.GetScene().Instance<CameraController>(), cc);
        // The tests rely on this start at rest: a fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ(cam->Position(), player->Position() + kOffset);
    }

    SceneFixture fx;
    SceneObject* player = nullptr;
    PlayerMovement* pm = nullptr;
    SceneObject* cam = nullptr;
    CameraController* cc = nullptr;
};

TEST_F(FollowCamera, CoversItsShareOfTheDistanceEachFrameClamped) {
    struct Case {
        float smoothedSpeed;
        float share;  // of the remaining distance after one frame
    } cases[] = {{0.125f, 0.125f}, {1, 1}, {2.5f, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothedSpeed);
        SetFloatField set("_smoothedSpeed", c.smoothedSpeed);
        cc->Reflect(set);
        Vec3 before = cam->Position();
        player->SetPosition(player->Position() + Vec3{8, 0, 0});
        Vec3 desired = player->Position() + kOffset;
        fx.Step();
        // The share is the speed clamped to 0..1. The player moves 8 along x, so 0.125 takes the
        // camera 1 unit, 2.5 counts as 1 and takes it all 8, and -1 leaves it in place.
        Vec3 expected = before + (desired - before) * c.share;
        EXPECT_NEAR(cam->Position().x, expected.x, 1e-4f);
        EXPECT_NEAR(cam->Position().z, expected.z, 1e-4f);
        // Start the next case from rest at the target.
        cam->SetPosition(desired);
    }
}

TEST_F(FollowCamera, CantFollowHoldsTheCameraWhereItIs) {
    Quat rotation = cam->Rotation();
    cc->cantFollow = true;
    Vec3 held = cam->Position();
    player->SetPosition({12, -3, 4});
    fx.Run(1.0);
    EXPECT_EQ(cam->Position(), held);
    cc->cantFollow = false;
    // Each frame covers a share of what is left, so the gap shrinks step by step; hence the
    // tolerance below.
    fx.Run(2.0);
    EXPECT_NEAR(glm::length(cam->Position() - (player->Position() + kOffset)), 0, 1e-3f);
    EXPECT_EQ(cam->Rotation(), rotation) << "following never turns the camera";
}

TEST_F(FollowCamera, TransitionFreezesThePlayerForTheWholeFlight) {
    struct Case {
        const char* name;
        const char* target;
    } cases[] = {{"to another object", "/Pool"}, {"to where the camera already is", "/Player"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle<SceneObject> target = fx.Find(c.target);
        Vec3 destination = target->Position() + kOffset;
        cc->_target = target;  // switched together, as boarding does
        cc->StartRoutine(cc->TransitionRoutine(target));
        // Checked before a frame has run: the routine has to set both flags as it starts, or the
        // player could move in between.
        EXPECT_TRUE(pm->cantMove);
        EXPECT_TRUE(cc->cantFollow);
        // The flight is still on at 0.55 s and over by 0.65 s, even in the second row, where the
        // camera has no distance to cover.
        fx.Run(0.55);
        EXPECT_TRUE(pm->cantMove);
        EXPECT_TRUE(cc->cantFollow);
        fx.Run(0.1);
        EXPECT_FALSE(pm->cantMove);
        EXPECT_FALSE(cc->cantFollow);
        EXPECT_NEAR(glm::length(cam->Position() - destination), 0, 1e-3f) << "flown there, not followed";
        cc->_target = player;
        cam->SetPosition(player->Position() + kOffset);
    }
}

TEST(LookatCamera, PointsItsForwardAxisAtTheMainCamera) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(FixturePath("player.json"))) << fx.Error();
    SceneObject* sign = fx.GetScene().CreateObject("Sign");
    sign->SetPosition({3, 0, 2});
    sign->AddComponent<LookatCamera>();
    fx.Step();
    Vec3 toCamera = glm::normalize(fx.Find("/MainCamera")->Position() - sign->Position());
    // The dot product is the cosine of the angle between the two directions; 1e-4 below 1 allows
    // about 0.8 degrees.
    EXPECT_NEAR(glm::dot(sign->ForwardAxis(), toCamera), 1, 1e-4f);
}

}  // namespace
}  // namespace netful
