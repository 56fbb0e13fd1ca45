/*
 * Loads one valid scene file afresh for each test and checks what was built from it: hierarchy,
 * transforms, field values, references, start-ups and clones of a template. The expected values
 * mirror scenefile.json, so a change there has to be matched here. Paths with a leading slash lead
 * to scene objects, and names without one to templates.
 */
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "tests/scenefile/Probe.h"

using namespace netful;
using netful::test::Probe;

namespace {

class LoadedScene : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterProbeTypes();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-loaded scene.
        ASSERT_TRUE(fx.Load(FixturePath("scenefile.json"))) << fx.Error();
    }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void; a null is
    // reported with its path and still returned.
    Probe* ProbeAt(std::string_view path) {
        Probe* p = fx.Get<Probe>(path);
        EXPECT_NE(p, nullptr) << path;
        return p;
    }
    SceneFixture fx;
};

// Turned positions pick up rounding errors, so each axis is compared within 0.00001.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST_F(LoadedScene, BuildsTheHierarchyInFileOrder) {
    auto& roots = fx.GetScene().Roots();
    // Only the two scene objects are roots; FishTemplate is kept apart from them.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "World");
    EXPECT_EQ(roots[1]->name, "Spawner");
    SceneObject* world = roots[0];
    ASSERT_EQ(world->ChildCount(), 2);
    EXPECT_EQ(world->GetChild(0)->Path(), "/World/Dock");
    EXPECT_EQ(world->GetChild(1)->Path(), "/World/Shed");
    EXPECT_EQ(fx.Find("/World/Dock")->tag, "Ground");
    EXPECT_EQ(fx.Find("/World")->tag, "Untagged");
    EXPECT_EQ(fx.Find("FishTemplate")->ChildCount(), 1);
}

TEST_F(LoadedScene, SetsLocalTransformsThatComposeDownTheTree) {
    SceneObject* dock = fx.Find("/World/Dock");
    ExpectNear(dock->LocalPosition(), {1, 2, 3});
    ExpectNear(dock->LocalScale(), {1, 1, 2});
    // The direction is turned but not scaled: it comes out with length 1, though the dock's
    // forward scale is 2.
    ExpectNear(dock->TransformDirection({0, 0, 1}), {1, 0, 0});  // yaw 90 turns +Z to +X
    // The post is one unit ahead of the dock, which is stretched twice along its forward axis and
    // turned to face +X.
    ExpectNear(fx.Find("/World/Dock/Post")->Position(), {3, 2, 3});
    // TransformPoint does apply the scale: {0, 0, 1} stretches to {0, 0, 2}, turns to {2, 0, 0},
    // and adding the dock's {1, 2, 3} gives {3, 2, 3}.
    ExpectNear(fx.Find("/World/Dock/Post")->Position(), dock->TransformPoint({0, 0, 1}));
    ExpectNear(fx.Find("FishTemplate")->LocalScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(LoadedScene, SetsEveryKindOfField) {
    Probe* p = ProbeAt("/World/Dock");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->mood, test::Mood::Sleepy);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "dock");
    EXPECT_EQ(p->size, Vec2(4, 5));
    EXPECT_EQ(p->offset, Vec3(0.5f, -1, 2));
    EXPECT_NEAR(p->tint.r, 1.0f, 1e-6f);
    // 128 / 255 is about 0.50196, and the tolerance is tight enough to tell it from 0.5.
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->ids, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1], Vec3(4, 5, 6));
    // A colour of three channels is opaque.
    EXPECT_EQ(ProbeAt("/World/Dock/Post")->tint, Color(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(LoadedScene, ResolvesPathsTemplatesNullsAndComponents) {
    Probe* dock = ProbeAt("/World/Dock");
    SceneObject* post = fx.Find("/World/Dock/Post");
    SceneObject* fish = fx.GetScene().FindTemplate("FishTemplate");
    EXPECT_EQ(dock->target.Get(), post);
    EXPECT_EQ(dock->peer.Get(), post->GetComponent<Probe>());
    ASSERT_EQ(dock->stops.size(), 3u);
    EXPECT_EQ(dock->stops[0].Get(), post);
    // A null in a list keeps its slot, so the template after it stays at index 2.
    EXPECT_FALSE(dock->stops[1]);
    EXPECT_EQ(dock->stops[2].Get(), fish);
    ASSERT_EQ(dock->peers.size(), 2u);
    EXPECT_EQ(dock->peers[1].Get(), fish->GetChild(0)->GetComponent<Probe>());
    EXPECT_FALSE(ProbeAt("/World/Dock/Post")->target);
    EXPECT_EQ(ProbeAt("/Spawner")->target.Get(), fish);
}

TEST_F(LoadedScene, RunsStartUpOnlyForShownSceneObjects) {
    EXPECT_EQ(ProbeAt("/World/Dock")->startUps, 1);
    EXPECT_FALSE(ProbeAt("/World/Dock/Post")->enabled);
    EXPECT_EQ(fx.Find("FishTemplate")->GetComponent<Probe>()->startUps, 0);
    Probe* lamp = ProbeAt("/World/Shed/Lamp");
    EXPECT_EQ(lamp->startUps, 0);
    // Lamp's own StartUp waits until its parent is shown, then runs within this call: no frame is
    // stepped before the next check.
    fx.Find("/World/Shed")->SetActive(true);
    EXPECT_EQ(lamp->startUps, 1);
}

// References inside the template must move to the matching parts of the clone: the child, the
// child's Probe, and the clone itself in stops[1]. References to the dock lie outside the template
// and stay as they are. StartUp has run once by the time Instantiate returns.
TEST_F(LoadedScene, CloneOfATemplatePointsIntoItselfAndKeepsOutsideReferences) {
    SceneObject* fish = fx.GetScene().FindTemplate("FishTemplate");
    SceneObject* clone = fx.GetScene().Instantiate(*fish);
    Probe* p = clone->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->startUps, 1);
    EXPECT_EQ(clone->tag, "collectible");
    EXPECT_EQ(p->target.Get(), clone->GetChild(0));
    EXPECT_EQ(p->peer.Get(), clone->GetChild(0)->GetComponent<Probe>());
    ASSERT_EQ(p->stops.size(), 2u);
    EXPECT_EQ(p->stops[0].Get(), fx.Find("/World/Dock"));
    EXPECT_EQ(p->stops[1].Get(), clone);
    EXPECT_EQ(clone->GetChild(0)->GetComponent<Probe>()->peer.Get(),
              fx.Find("/World/Dock")->GetComponent<Probe>());
}
