/*
 * Walks a CharacterMover through small scenes and compares where it ends with a position worked
 * out by hand. MakePlayer puts a mover and a Walker on one object, and Walk runs the scene in
 * steps of a 60th of a second. In each frame the Walker passes velocity times frame time to Move
 * and remembers whether anything was touched. Free motion is thus speed times duration, while a
 * solid met head-on leaves the centre 0.5, the mover's radius, off its surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/physics/PhysicsTestKit.h"

using namespace netful;
using netful::testing::PhysicsScene;
using Log = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60;

// Walks its mover at a constant velocity from its frame step, as the player's locomotion does.
class Walker : public Behaviour {
public:
    CharacterMover* mover = nullptr;
    Vec3 velocity{0, 0, 0};  // units per second
    bool touched = false;
    // With |= Move is still called after the first touch; a short-circuiting || would stop the
    // walker there and it would never slide.
    void FrameStep() override { touched |= mover->Move(velocity * GameTime().deltaTime); }
};

struct Player {
    SceneObject* object;
    CharacterMover* mover;
    Walker* walker;
};

Player MakePlayer(PhysicsScene& s, Vec3 at, Vec3 velocity) {
    SceneObject* o = s.Object("Player", at);
    auto* mover = o->AddComponent<CharacterMover>();
    auto* walker = o->AddComponent<Walker>();
    // FrameStep calls through this pointer, so it has to be set before the first step.
    walker->mover = mover;
    walker->velocity = velocity;
    return {o, mover, walker};
}

void Walk(PhysicsScene& s, float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so 2 s gives 120 steps. Plain truncation could
    // drop a frame when the division lands just below a whole number, and at 3 units per second
    // that is 0.05 units, far beyond the tolerances used here.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) s.scene.Step(kFrame);
}

}  // namespace

TEST(CharacterMover, SlidesAlongAWallItRunsIntoAtAnAngle) {
    PhysicsScene s;
    s.Box(s.Object("Wall", {0, 0, 2}), {40, 4, 1}, false);  // its face is at z = 1.5
    // Contact comes at z = 1 after a third of a second, so most of the walk is sliding. The wall
    // reaches from x = -20 to 20 and is still alongside at the end.
    Player p = MakePlayer(s, {0, 0, 0}, {3, 0, 3});
    Walk(s, 2);
    Vec3 at = p.object->Position();
    EXPECT_TRUE(p.walker->touched);
    EXPECT_NEAR(at.z, 1.0f, 2e-3f);  // radius 0.5 off the face
    EXPECT_NEAR(at.x, 6.0f, 1e-3f);  // the motion along the wall is kept whole
    EXPECT_NEAR(at.y, 0.0f, 1e-5f);  // no gravity
}

TEST(CharacterMover, StopsAtEachKindOfSolidRunHeadOn) {
    struct Case {
        const char* what;
        std::function<void(PhysicsScene&, SceneObject*)> build;
        Vec3 start, velocity, stop;
    };
    // Being 1.5 from the centre along the diagonal means 1.5 / 1.414 = 1.061 on x and on z alike.
    const float d = 1.5f / std::sqrt(2.0f);  // a face 1 out along the diagonal, plus the radius
    const std::vector<Case> cases = {
        {"box",
         [](PhysicsScene& s, SceneObject* o) {
             s.Box(o, {2, 2, 2}, false);
         },
         {-4, 0, 0},
         {5, 0, 0},
         {-1.5f, 0, 0}},
        {"box turned 45 degrees, met face on",
         [](PhysicsScene& s, SceneObject* o) {
             o->SetEulerAngles({0, 45, 0});
             s.Box(o, {2, 2, 2}, false);
         },
         {-3, 0, -3},
         {3.5f, 0, 3.5f},
         {-d, 0, -d}},
        {"sphere",
         [](PhysicsScene& s, SceneObject* o) { s.Sphere(o, 1, false); },
         {-4, 0, 0},
         {5, 0, 0},
         {-1.5f, 0, 0}},
        {"standing capsule",
         [](PhysicsScene& s, SceneObject* o) { s.Capsule(o, 0.5f, 3, 1, false); },
         {-4, 0, 0},
         {5, 0, 0},
         {-1.0f, 0, 0}},
        {"capsule lying across",
         [](PhysicsScene& s, SceneObject* o) { s.Capsule(o, 0.5f, 6, 2, false); },
         {-4, 0, 0},
         {5, 0, 0},
         {-1.0f, 0, 0}},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        c.build(s, s.Object("Obstacle", {0, 0, 0}));
        Player p = MakePlayer(s, c.start, c.velocity);
        Walk(s, 2);
        Vec3 at = p.object->Position();
        EXPECT_TRUE(p.walker->touched) << c.what;
        // The whole distance is compared, so sideways or vertical drift around a round obstacle
        // fails as well as a wrong stopping point.
        EXPECT_LT(glm::length(at - c.stop), 2e-3f)
            << c.what << ": stopped at " << at.x << ", " << at.y << ", " << at.z;
    }
}

TEST(CharacterMover, PassesThroughWhatIsNotASolidItMeets) {
    struct Case {
        const char* what;
        std::function<void(PhysicsScene&, BoxCollider*, Player&)> set;
    };
    const std::vector<Case> cases = {
        {"a trigger", [](PhysicsScene&, BoxCollider* b, Player&) { b->isTrigger = true; }},
        {"a disabled collider", [](PhysicsScene&, BoxCollider* b, Player&) { b->enabled = false; }},
        {"a hidden object", [](PhysicsScene&, BoxCollider* b, Player&) { b->Object().SetActive(false); }},
        {"a layer that does not meet the mover's",
         [](PhysicsScene& s, BoxCollider* b, Player& p) {
             ASSERT_EQ(s.physics.SetLayers({"Player", "Sea"}, {{"Player", "Sea"}}), "");
             b->layer = "Sea";
             p.mover->layer = "Player";
         }},
        {"a part of the mover itself",
         [](PhysicsScene&, BoxCollider* b, Player& p) { b->Object().SetParent(p.object); }},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        BoxCollider* wall = s.Box(s.Object("Wall", {0, 0, 0}), {1, 4, 40}, false);
        Player p = MakePlayer(s, {-4, 0, 0}, {5, 0, 0});
        // The change is made once both objects exist and before the first step. An unhindered walk
        // ends at -4 + 5 * 2 = 6, well past the wall's starting place between x = -0.5 and 0.5.
        c.set(s, wall, p);
        Walk(s, 2);
        EXPECT_NEAR(p.object->Position().x, 6.0f, 1e-3f) << c.what;
        EXPECT_FALSE(p.walker->touched) << c.what;
    }
}

TEST(CharacterMover, ADisabledOrHiddenMoverStaysWhereItIs) {
    PhysicsScene s;
    Player p = MakePlayer(s, {1, 0, 1}, {0, 0, 0});
    p.mover->enabled = false;
    // Move takes a displacement, not a velocity, and works without a step. It also returns false
    // for a free move, so only the position tells whether the mover stayed.
    EXPECT_FALSE(p.mover->Move({5, 0, 0}));
    EXPECT_EQ(p.object->Position(), Vec3(1, 0, 1));
    p.mover->enabled = true;
    p.object->SetActive(false);
    EXPECT_FALSE(p.mover->Move({5, 0, 0}));
    EXPECT_EQ(p.object->Position(), Vec3(1, 0, 1));
    p.object->SetActive(true);
    EXPECT_FALSE(p.mover->Move({5, 0, 0}));
    EXPECT_EQ(p.object->Position(), Vec3(6, 0, 1));
}

// The player walks into a zone: its mover counts as a solid collider, and the collider on its bag
// reports to the player too, since the mover makes the player a body.
TEST(CharacterMover, EntersTriggersAndIsTheBodyOfItsParts) {
    PhysicsScene s;
    SceneObject* zone = s.Object("Zone", {3, 0, 0});
    s.Box(zone, {1, 2, 2}, true);
    s.Watch(zone);
    Player p = MakePlayer(s, {0, 0, 0}, {3, 0, 0});
    s.Watch(p.object);
    s.Sphere(s.Object("Bag", {-0.6f, 0, 0}, p.object), 0.2f, false);
    // The zone begins at x = 2.5. After this half second the player's centre is at 1.5 and its
    // front at 2, still short of it. After the next, the centre is at 3 and the bag, 0.6 behind
    // with radius 0.2, reaches 2.6, so both are inside.
    Walk(s, 0.5f);
    EXPECT_EQ(s.Take(), Log{});
    Walk(s, 0.5f);
    Log log = s.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone enter Player"), 1) << ::testing::PrintToString(log);
    // One line is for the mover's own collider and one for the bag's. Enter lines are counted
    // because stay lines can fill the log as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Player enter Zone"), 2) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone enter Bag"), 1) << ::testing::PrintToString(log);
}
