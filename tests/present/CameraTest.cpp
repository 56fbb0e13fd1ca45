/*
 * Checks what a camera shows: its view-projection matrix, which renderers count as visible, and
 * which camera is the main one. The CameraView tests share a scene with one tagged camera and one
 * target; they move, hide or reconfigure these and then ask again. The last test needs no scene
 * and holds the bounds of a transformed box to a corner-by-corner calculation.
 */
#include "PresentFixture.h"

namespace netful::testing {

namespace {

// The pointers refer to objects made through the scene and are not deleted here. Once a test
// destroys camObject, neither it nor cam may be used.
class CameraView : public PresentScene {
protected:
    CameraView() {
        camObject = scene.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        cam = camObject->AddComponent<Camera>();
        cam->fieldOfView = 60;
        target = scene.CreateObject("Target")->AddComponent<MeshRenderer>();
    }
    // Moves and scales the target before asking, and leaves it there for the checks that follow.
    bool Sees(Vec3 position, float scale = 1) {
        target->Object().SetPosition(position);
        target->Object().SetLocalScale(Vec3(scale));
        return target->IsVisible();
    }
    SceneObject* camObject;
    Camera* cam;
    MeshRenderer* target;
};

}  // namespace

// Asked again and again, the view-projection is worked out once, and anew whenever the camera
// moves or turns, its lens changes or the aspect does.
TEST_F(CameraView, ViewProjectionFollowsTheCameraItsLensAndTheAspect) {
    // Works the matrix out from the camera's present state, as the reference for the remembered
    // one. The view stands on the right because it is applied to a point first.
    auto fresh = [&](float aspect) { return cam->ProjectionMatrix(aspect) * cam->ViewMatrix(); };
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    // One input changes per step, so a change that goes unnoticed fails at its own line.
    camObject->SetPosition({1, 2, -3});
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    camObject->SetEulerAngles({10, 30, 0});
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    // The lens fields are assigned directly, with no call that could tell the camera to work its
    // matrix out again.
    cam->fieldOfView = 45;
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    cam->farClip = 50;
    EXPECT_EQ(cam->ViewProjection(0.5f), fresh(0.5f));
    EXPECT_EQ(cam->ViewProjection(0.75f), fresh(0.75f));
    // Guards the checks above: if the aspect made no difference, they could not catch a matrix
    // kept for the wrong one.
    EXPECT_NE(cam->ViewProjection(0.75f), cam->ViewProjection(0.5f));
}

TEST_F(CameraView, SeesWhatLiesInsideTheFrustumAtThePortraitAspect) {
    // Camera at the origin looking along +Z with 60 degrees vertical: at 9:16 the half width
    // is about 18 degrees.
    struct Case {
        const char* what;
        Vec3 position;
        float scale;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, 1, true},
        {"ahead and a little right", {3, 0, 10}, 1, true},
        {"too far right for portrait", {5, 0, 10}, 1, false},
        {"too far right but scaled up into view", {5, 0, 10}, 4, true},
        {"above the top edge", {0, 8, 10}, 1, false},
        {"just inside the top edge", {0, 6, 10}, 1, true},
        {"behind the camera", {0, 0, -10}, 1, false},
        {"around the camera", {0, 0, 0}, 3, true},
        {"past the far plane", {0, 0, 1200}, 1, false},
        {"between the camera and the near plane", {0, 0, 0.1f}, 0.1f, false},
    };
    // At distance 10 the view reaches 10 * tan(30), about 5.8, up and 5.8 * 9 / 16, about 3.2,
    // sideways. The target at height 6 has its centre outside and is seen by its extent, as is the
    // one at x = 5 once scaled by 4.
    for (const Case& c : cases) EXPECT_EQ(Sees(c.position, c.scale), c.seen) << c.what;
}

TEST_F(CameraView, WiderScreensSeeFurtherToTheSide) {
    EXPECT_FALSE(Sees({5, 0, 10}));
    Screen& screen = scene.Service<Screen>();
    screen.width = 1920;
    screen.height = 1080;
    // At 16:9 the half width at distance 10 is about 5.8 * 16 / 9 = 10.3, so x = 5 is now well
    // inside.
    EXPECT_TRUE(Sees({5, 0, 10}));
    EXPECT_FALSE(Sees({0, 8, 10})) << "the vertical field of view does not change with the aspect";
}

TEST_F(CameraView, LooksAlongItsObjectsForwardAxis) {
    camObject->SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Sees({10, 0, 0}));
    EXPECT_FALSE(Sees({0, 0, 10}));
    // Looking along +X with Y up, world -Z is on the screen's right.
    Vec3 v = cam->WorldToViewport({10, 0, -2}, ScreenAspect(scene));
    EXPECT_GT(v.x, 0.5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    // The third component is the distance along the camera's forward axis, here the 10 along X.
    EXPECT_NEAR(v.z, 10, 1e-4f);
}

TEST_F(CameraView, HiddenOrDisabledRenderersAreNotDrawn) {
    target->Object().SetPosition({0, 0, 10});
    target->enabled = false;
    EXPECT_FALSE(target->IsVisible());
    target->enabled = true;
    target->Object().SetActive(false);
    EXPECT_FALSE(target->IsVisible());
    // Each switch is put back before the next is tried, so every check has a single cause.
    target->Object().SetActive(true);
    camObject->SetActive(false);
    Frames(1);
    EXPECT_FALSE(target->IsVisible()) << "a hidden camera draws nothing";
}

TEST_F(CameraView, MainCameraIsTheFirstShownEnabledOneTaggedMainCamera) {
    SceneObject* other = scene.CreateObject("Other");
    other->tag = "MainCamera";
    Camera* second = other->AddComponent<Camera>();
    scene.CreateObject("Untagged")->AddComponent<Camera>();

    EXPECT_EQ(MainCamera(scene), cam);
    camObject->SetActive(false);
    EXPECT_EQ(MainCamera(scene), second);
    camObject->SetActive(true);
    second->enabled = false;
    cam->enabled = false;
    // The untagged camera is still shown and enabled, but it does not stand in for the tagged
    // ones.
    EXPECT_EQ(MainCamera(scene), nullptr);
    cam->enabled = true;
    EXPECT_EQ(MainCamera(scene), cam);
    scene.Destroy(camObject);
    Frames(1);
    // The second camera is still disabled, so with the first destroyed none is left.
    EXPECT_EQ(MainCamera(scene), nullptr);
}

}  // namespace netful::testing

namespace netful::testing {

// A box's world bounds are the very numbers of its eight corners each put through the matrix,
// whatever the turn, scale and place: the bounds feed what the game sees, so they must not
// drift by a rounding.
TEST(Bounds, TransformedAreTheCornersThroughTheMatrixToTheBit) {
    // The fixed seed gives the same boxes on each run, so a failing trial number can be looked up
    // again.
    Random random(7);
    auto value = [&](float lo, float hi) { return random.Range(lo, hi); };
    for (int trial = 0; trial < 200; ++trial) {
        const Bounds box{{value(-50, 50), value(-5, 5), value(-50, 50)},
                         {value(0, 3), value(0, 3), value(0, 3)}};
        const Quat turn = glm::normalize(Quat(value(-1, 1), value(-1, 1), value(-1, 1), value(-1, 1)));
        // Read from the right: the box is scaled, then turned, then moved.
        const Mat4 m = glm::translate(Mat4(1), Vec3(value(-90, 90), value(-9, 9), value(-90, 90))) *
                       glm::mat4_cast(turn) *
                       glm::scale(Mat4(1), Vec3(value(0.1f, 4), value(0.1f, 4), value(0.1f, 4)));
        // Starts inside out so that the first corner sets both ends. The lowest float is -max();
        // min() is the smallest positive normal one.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks a side on one axis: i = 5 is binary 101, which gives +x, -y, +z.
            const Vec3 corner = box.center + Vec3(i & 1 ? box.extents.x : -box.extents.x,
                                                  i & 2 ? box.extents.y : -box.extents.y,
                                                  i & 4 ? box.extents.z : -box.extents.z);
            const Vec3 w = Vec3(m * Vec4(corner, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        const Bounds got = box.Transformed(m);
        // Compared without a tolerance, so a quicker formula in Transformed has to round exactly
        // as this one does.
        ASSERT_EQ(got.center, (lo + hi) * 0.5f) << "trial " << trial;
        ASSERT_EQ(got.extents, (hi - lo) * 0.5f) << "trial " << trial;
    }
}

}  // namespace netful::testing
