/*
 * Checks what the different kinds of tween do to an object or component: which value they start
 * from, where they are partway and where they end. Each test gets its scene, tween engine and
 * `obj` from the fixture, starts tweens, steps whole 60 Hz frames with `Run` or `Frames`, then
 * reads the object back. Changes made between starting a tween and stepping matter, since a tween
 * takes its start value from the target at its first update.
 */
#include "TweenFixture.h"

using namespace netful;

namespace {

// Stand-ins with the public fields the field-of-view and colour tweens animate.
class FakeCamera : public Component {
public:
    float fieldOfView = 45;  // degrees
};

class FakeImage : public Component {
public:
    Color color{1, 0, 0, 1};
};

}  // namespace

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStartsNotWhenItIsMade) {
    SceneObject* looker = scene.CreateObject("Looker");
    SceneObject* grower = scene.CreateObject("Grower");
    tweens.MoveY(*obj, 10, 1.0f).SetEase(Ease::Linear);
    tweens.LookAt(*looker, {0, 0, 10}, 0.5f);
    tweens.ScaleBy(*grower, 2, 0.5f);
    // Changed after the calls, before the first tween update.
    obj->SetPosition({0, 4, 0});
    looker->SetPosition({10, 0, 10});
    grower->SetLocalScale(Vec3(3));
    Run(0.5f);
    // Read at its start, y goes from 4 to 10 and is 7 halfway; read at the call it would go from 0
    // and be 5.
    EXPECT_NEAR(obj->Position().y, 7.0f, 1e-3f);
    ExpectNear(looker->ForwardAxis(), {-1, 0, 0});
    EXPECT_EQ(grower->LocalScale(), Vec3(6));
}

TEST_F(TweenTest, AxisTweensCombineOnOneObject) {
    obj->SetPosition({1, 2, 3});
    tweens.MoveX(*obj, 5, 0.25f);
    tweens.MoveY(*obj, 6, 0.15f).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(*obj, -4, 0.25f);
    Run(0.15f);
    EXPECT_NEAR(obj->Position().y, 6.0f, 1e-4f);
    // Frame 18: the two 9-frame loops have taken y to 6 and back to 2, while x and z ended at
    // frame 15.
    Run(0.15f);
    EXPECT_EQ(obj->Position(), Vec3(5, 2, -4));
}

TEST_F(TweenTest, PositionTweensKeepWorkingInTheWorldWhenReparented) {
    SceneObject* stash = scene.CreateObject("Stash");
    stash->SetPosition({100, 0, 0});
    stash->SetLocalScale(Vec3(2));
    stash->SetEulerAngles({0, 90, 0});
    tweens.Move(*obj, {3, 4, 5}, 0.2f);
    // Three frames under the old parent put the tween in mid-course, so its start has already been
    // read when the parent changes.
    Frames(3);
    obj->SetParent(stash);  // keeps the world placement
    Run(0.2f);
    ExpectNear(obj->Position(), {3, 4, 5}, 1e-3f);
}

TEST_F(TweenTest, RotationTurnsEachAngleTheShorterWay) {
    obj->SetEulerAngles({20, 10, 0});
    tweens.Rotate(*obj, {20, 190, 0}, 1.0f).SetEase(Ease::Linear);  // a half turn about the vertical
    Run(0.5f);
    ExpectSameRotation(obj->Rotation(), QuatFromEuler({20, 100, 0}));
    Run(0.5f);
    ExpectSameRotation(obj->Rotation(), QuatFromEuler({20, 190, 0}));

    obj->SetEulerAngles({0, 350, 0});
    tweens.Rotate(*obj, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // `DeltaAngle` compares around the circle, since the same heading may read as just above 0 or
    // just below 360.
    EXPECT_NEAR(DeltaAngle(obj->EulerAngles().y, 0), 0.0f, 1e-2f);  // through 0, not 180
    Run(0.5f);

    obj->SetEulerAngles({0, 0, 0});
    tweens.Rotate(*obj, {150, 0, 0}, 0.75f).SetLoops(2, LoopType::Yoyo);  // tips over and back
    Run(0.75f);
    // A pitch beyond 90 degrees can read back as other Euler angles, so the forward axis is
    // compared instead.
    ExpectNear(obj->ForwardAxis(), QuatFromEuler({150, 0, 0}) * Forward());
    Run(0.75f);
    ExpectNear(obj->ForwardAxis(), Forward());
}

TEST_F(TweenTest, LookAtEndsFacingThePointWithWorldUpAsUp) {
    obj->SetPosition({0, 0, 0});
    obj->SetEulerAngles({0, 180, 0});
    tweens.LookAt(*obj, {5, 0, 5}, 2.0f);
    Run(1.0f);
    Vec3 halfway = obj->ForwardAxis();
    EXPECT_GT(halfway.x, 0.0f);  // on its way round toward +X
    Run(1.0f);
    ExpectNear(obj->ForwardAxis(), glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(obj->Rotation() * Up(), Up());
}

TEST_F(TweenTest, FieldTweensAnimateAnyComponentWithTheField) {
    auto* camera = obj->AddComponent<FakeCamera>();
    auto* image = obj->AddComponent<FakeImage>();
    float volume = 1;
    tweens.FieldOfView(*camera, 65, 0.85f).SetEase(Ease::Linear);
    tweens.Tint(*image, Color(1, 1, 1, 0.75f), 0.5f);
    tweens
        .Float(
            *camera, [&] { return volume; }, [&](float v) { volume = v; }, 0, 0.5f)
        .SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(volume, 0.5f, 1e-3f);
    Run(0.25f);
    EXPECT_EQ(image->color, Color(1, 1, 1, 0.75f));
    EXPECT_EQ(volume, 0.0f);
    // The linear view tween is 0.5 s into 0.85 s here: 45 + 20 * 0.588 is about 56.8 degrees.
    EXPECT_NEAR(camera->fieldOfView, 45 + 20 * 0.5f / 0.85f, 1e-2f);
    Run(0.35f);
    EXPECT_EQ(camera->fieldOfView, 65.0f);
}
