/*
 * Checks contact between spheres, boxes and capsules through a whole physics step, not by calling
 * overlap functions. The first test builds one pair per scene and expects a contact count of one
 * or zero. The second puts hundreds of colliders in one scene and compares its count with the sum
 * over scenes holding a single pair, so it leans on the pair results that the first test checks.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestKit.h"

using namespace netful;
using netful::testing::PhysicsScene;

namespace {

// Places the second collider of a pair; the first is always a trigger box of size 2 at the origin
// unless the case builds its own.
struct ShapeCase {
    const char* what;
    std::function<void(PhysicsScene&)> build;
    bool touching;
};

SceneObject* At(PhysicsScene& s, Vec3 p, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = s.Object("O", p);
    o->SetEulerAngles(euler);
    return o;
}

// Size 2 puts the faces at plus and minus 1 on each axis; the cases below count from there.
void UnitZone(PhysicsScene& s) {
    s.Box(At(s, {0, 0, 0}), {2, 2, 2}, true);
}

}  // namespace

// Each pair of cases sits just inside and just outside contact, where the boxes' bounds alone
// would say they touch.
TEST(Shapes, OverlapExactlyWhereTheGeometryMeets) {
    const std::vector<ShapeCase> cases = {
        {"spheres 0.98 apart",
         [](PhysicsScene& s) {
             s.Sphere(At(s, {0, 0, 0}), 0.5f, true);
             s.Sphere(At(s, {0.98f, 0, 0}), 0.5f, false);
         },
         true},
        {"spheres 1.02 apart",
         [](PhysicsScene& s) {
             s.Sphere(At(s, {0, 0, 0}), 0.5f, true);
             s.Sphere(At(s, {1.02f, 0, 0}), 0.5f, false);
         },
         false},
        {"sphere near a box corner",
         [](PhysicsScene& s) {
             UnitZone(s);
             // The nearest point is on the edge at (1, 1), 0.3 away on both axes: 0.424 in all,
             // within the radius of 0.5. From 1.4 the distance is 0.566.
             s.Sphere(At(s, {1.3f, 1.3f, 0}), 0.5f, false);
         },
         true},
        {"sphere off a box corner",
         [](PhysicsScene& s) {
             UnitZone(s);
             s.Sphere(At(s, {1.4f, 1.4f, 0}), 0.5f, false);
         },
         false},
        // Turned 45 degrees, the box's corner reaches out to x = 1.414.
        {"sphere at a turned box's corner",
         [](PhysicsScene& s) {
             s.Box(At(s, {0, 0, 0}, {0, 45, 0}), {2, 2, 2}, true);
             s.Sphere(At(s, {1.5f, 0, 0}), 0.2f, false);
         },
         true},
        {"sphere beyond a turned box's corner",
         [](PhysicsScene& s) {
             s.Box(At(s, {0, 0, 0}, {0, 45, 0}), {2, 2, 2}, true);
             s.Sphere(At(s, {1.65f, 0, 0}), 0.2f, false);
         },
         false},
        {"turned box against a box's edge",
         [](PhysicsScene& s) {
             UnitZone(s);
             // The turned box shows a flat face to the zone's edge. Its centre is 2.263 from the
             // origin along the diagonal, so that face is at 1.263, inside the edge at 1.414.
             s.Box(At(s, {1.6f, 0, 1.6f}, {0, 45, 0}), {2, 2, 2}, false);
         },
         true},
        {"turned box clear of a box's edge",
         [](PhysicsScene& s) {
             UnitZone(s);
             // Here the face is at 2.970 - 1 = 1.970, beyond 1.414, though the bounds still
             // overlap: the turned box's begin at 2.1 - 1.414 = 0.686.
             s.Box(At(s, {2.1f, 0, 2.1f}, {0, 45, 0}), {2, 2, 2}, false);
         },
         false},
        {"standing capsule by a box",
         [](PhysicsScene& s) {
             UnitZone(s);
             s.Capsule(At(s, {1.4f, 0, 0}), 0.5f, 3, 1, false);
         },
         true},
        {"standing capsule clear of a box",
         [](PhysicsScene& s) {
             UnitZone(s);
             s.Capsule(At(s, {1.6f, 0, 0}), 0.5f, 3, 1, false);
         },
         false},
        // Rolled 90 degrees a Y capsule lies along X: its end reaches x = 2.9 - 1.5 = 1.4.
        {"rolled capsule reaching a box",
         [](PhysicsScene& s) {
             UnitZone(s);
             // That 1.4 is the end of the core segment, 4 / 2 - 0.5 = 1.5 from the centre; the
             // round cap adds 0.5 and reaches 0.9, inside the face at 1.
             s.Capsule(At(s, {2.9f, 0, 0}, {0, 0, 90}), 0.5f, 4, 1, false);
         },
         true},
        {"capsule along Z passing a box's edge",
         [](PhysicsScene& s) {
             UnitZone(s);
             // The core runs from z = 0.7 to 3.7, so part of it lies beside the zone's edge, 0.4
             // away on both axes: 0.566, more than the radius.
             s.Capsule(At(s, {1.4f, 1.4f, 2.2f}), 0.5f, 4, 2, false);
         },
         false},
        {"crossed capsules 0.9 apart",
         [](PhysicsScene& s) {
             s.Capsule(At(s, {0, 0, 0}), 0.5f, 4, 0, true);
             s.Capsule(At(s, {0, 0.9f, 0}), 0.5f, 4, 2, false);
         },
         true},
        {"capsule end passing a crossed capsule",
         [](PhysicsScene& s) {
             s.Capsule(At(s, {0, 0, 0}), 0.5f, 4, 0, true);
             // The first core ends at x = 1.5, leaving 0.9 along X and 0.6 along Y: 1.082, more
             // than the radii's sum of 1. Taken as an endless line it would be 0.6 away and touch.
             s.Capsule(At(s, {2.4f, 0.6f, 0}), 0.5f, 4, 2, false);
         },
         false},
        {"sphere at a capsule's cap",
         [](PhysicsScene& s) {
             s.Capsule(At(s, {0, 0, 0}), 0.5f, 3, 1, true);
             // The core ends at y = 1, so the sphere's centre is 0.6 off on both axes: 0.849,
             // under the radii's sum of 1. The next case, 0.75 off, gives 1.061.
             s.Sphere(At(s, {0.6f, 1.6f, 0}), 0.5f, false);
         },
         true},
        {"sphere beside a capsule's cap",
         [](PhysicsScene& s) {
             s.Capsule(At(s, {0, 0, 0}), 0.5f, 3, 1, true);
             s.Sphere(At(s, {0.75f, 1.75f, 0}), 0.5f, false);
         },
         false},
        // Sizes follow the world scale: a unit box scaled 4 along X reaches x = 2.
        {"sphere by a scaled box",
         [](PhysicsScene& s) {
             SceneObject* o = At(s, {0, 0, 0});
             o->SetLocalScale({4, 1, 1});
             s.Box(o, {1, 1, 1}, true);
             s.Sphere(At(s, {2.3f, 0, 0}), 0.5f, false);
         },
         true},
        // A centre offset turns with the object: yaw 90 takes local +X to world -Z.
        {"offset centre turned with its object",
         [](PhysicsScene& s) {
             SphereCollider* c = s.Sphere(At(s, {0, 0, 0}, {0, 90, 0}), 0.5f, true);
             c->center = {3, 0, 0};
             // Left unturned, the offset sphere would sit at x = 3, and turned the other way at z
             // = 3; both miss this one.
             s.Sphere(At(s, {0, 0, -3}), 0.1f, false);
         },
         true},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        c.build(s);
        s.Step();
        EXPECT_EQ(s.physics.ContactCount(), c.touching ? 1u : 0u) << c.what;
    }
}

// Zones of many sizes (a huge one, a tiny one) among fish of which some are triggers themselves:
// the broadphase must find exactly the pairs that testing each pair alone finds.
TEST(Shapes, BroadphaseFindsWhatTestingEveryPairFinds) {
    struct Part {
        // Called once for the full scene and again for each pair tested, so it captures by value
        // and makes a new object each time.
        std::function<Collider*(PhysicsScene&)> make;
        Vec3 at;
        // Must not be smaller than the true extent, or the pair loop would skip pairs that touch
        // and expect too few.
        float reach;  // bounding sphere radius
        bool trigger;
    };
    std::vector<Part> parts;
    for (int i = 0; i < 18; ++i) {
        Vec3 p(static_cast<float>((i % 6) * 9 - 25), 0, static_cast<float>((i / 6) * 12 - 12));
        Vec3 e(0, static_cast<float>(i * 17), 0);
        Vec3 size(2.0f + static_cast<float>(i % 5), 2, 9.0f - static_cast<float>(i % 4));
        parts.push_back({[=](PhysicsScene& t) { return t.Box(At(t, p, e), size, true); }, p,
                         glm::length(size) / 2, true});
    }
    // Half the diagonal of 200 by 1 by 200 is about 141.4, which the reach of 150 covers.
    parts.push_back({[](PhysicsScene& t) {
                         return t.Box(At(t, {0, 0, 0}), {200, 1, 200}, true);
                     },
                     {0, 0, 0},
                     150,
                     true});
    parts.push_back({[](PhysicsScene& t) {
                         return t.Sphere(At(t, {3.3f, 0, 3.3f}), 0.05f, true);
                     },
                     {3.3f, 0, 3.3f},
                     0.05f,
                     true});
    for (int i = 0; i < 300; ++i) {
        // Multiplying and wrapping scatters the spheres the same way on each run: i = 1 gives
        // (7.13, 0, -6.89) with radius 0.6.
        Vec3 p(static_cast<float>((i * 37) % 60) - 30 + 0.13f * static_cast<float>(i % 7),
               static_cast<float>(i % 3) - 1.0f,
               static_cast<float>((i * 53) % 40) - 20 + 0.11f * static_cast<float>(i % 5));
        float r = 0.2f + 0.4f * static_cast<float>(i % 4);
        bool trigger = i % 3 == 0;
        parts.push_back({[=](PhysicsScene& t) { return t.Sphere(At(t, p), r, trigger); }, p, r, trigger});
    }
    PhysicsScene all;
    for (auto& part : parts) part.make(all);
    all.Step();

    size_t expected = 0;
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (!parts[i].trigger && !parts[j].trigger) continue;
            // Saves building a scene for pairs whose bounding spheres are apart; the 0.01 keeps
            // rounding from dropping a pair that just touches.
            if (glm::length(parts[i].at - parts[j].at) > parts[i].reach + parts[j].reach + 0.01f) continue;
            PhysicsScene pair;
            parts[i].make(pair);
            parts[j].make(pair);
            pair.Step();
            expected += pair.physics.ContactCount();
        }
    EXPECT_GT(expected, 300u);  // the layout does make plenty of pairs
    EXPECT_EQ(all.physics.ContactCount(), expected);
}
