/*
 * Puts overlapping colliders on named layers and checks which pairs the physics reports, how a
 * layer table is accepted or refused, and what colliders say about bad design values. SetLayers
 * installs the names and the pairs that ignore each other, and returns an empty string or the
 * reason for a refusal. Step then finds the overlaps, and Take hands over the enter, stay and
 * leave lines logged for watched objects since the last call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/physics/PhysicsTestKit.h"

using namespace netful;
using netful::testing::PhysicsScene;
using Log = std::vector<std::string>;

namespace {

// Every object is placed at the origin, so all of them overlap and only layers and trigger flags
// decide which pairs are reported.
SphereCollider* OnLayer(PhysicsScene& s, const char* name, const char* layer, float radius, bool trigger) {
    SceneObject* o = s.Object(name, {0, 0, 0});
    s.Watch(o);
    SphereCollider* c = s.Sphere(o, radius, trigger);
    c->layer = layer;
    return c;
}

}  // namespace

TEST(Layers, FishNeverMeetFishButMeetEveryOtherLayer) {
    PhysicsScene s;
    ASSERT_EQ(s.physics.SetLayers({"Fish", "Zone"}, {{"Fish", "Fish"}}), "");
    OnLayer(s, "Eel", "Fish", 0.5f, true);
    OnLayer(s, "Cod", "Fish", 0.5f, false);
    OnLayer(s, "Pad", "Zone", 3, true);
    OnLayer(s, "Rock", "Default", 0.2f, false);
    s.Step();
    // Of six pairs, Eel and Cod are kept apart by the table, and Cod and Rock log nothing because
    // neither is a trigger. The other four give two lines each, one from either side.
    EXPECT_EQ(s.Take(), (Log{"Eel enter Pad", "Pad enter Eel", "Eel enter Rock", "Rock enter Eel",
                             "Cod enter Pad", "Pad enter Cod", "Pad enter Rock", "Rock enter Pad"}));
    EXPECT_TRUE(s.physics.LayersMeet("Fish", "Zone"));
    EXPECT_FALSE(s.physics.LayersMeet("Fish", "Fish"));
    EXPECT_FALSE(s.physics.LayersMeet("Fish", "Nope"));
    EXPECT_EQ(s.physics.LayerNames(), (std::vector<std::string>{"Default", "Fish", "Zone"}));

    // A table changed at run time ends the pairs that no longer meet.
    ASSERT_EQ(s.physics.SetLayers({"Zone", "Fish", "Default"}, {{"Fish", "Fish"}, {"Zone", "Fish"}}), "");
    // Nothing has moved, so the leave lines come from the table alone. Pairs with Rock go on as
    // stays, though the names are now listed in another order.
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Eel leave Pad", "Pad leave Eel", "Cod leave Pad", "Pad leave Cod",
                             "Eel stay Rock", "Rock stay Eel", "Pad stay Rock", "Rock stay Pad"}));
}

TEST(Layers, ABadTableIsRefusedWithTheReasonAndTheOldOneKept) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> ignored;
        std::string mentions;
    };
    std::vector<std::string> many;
    // Default counts too, so L0 to L31 would make 33 layers, one over the limit.
    for (int i = 0; i < 32; ++i) many.push_back(std::string(1, 'L').append(std::to_string(i)));
    const std::vector<Case> cases = {
        {{"Fish", "Fish"}, {}, "'Fish' is listed twice"},
        {{"Fish", ""}, {}, "has no name"},
        {{"Fish"}, {{"Fish", "Zone"}}, "names 'Zone', which is not a layer (Default, Fish)"},
        {many, {}, "at most 32"},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        ASSERT_EQ(s.physics.SetLayers({"Net"}, {}), "");
        std::string error = s.physics.SetLayers(c.names, c.ignored);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(s.physics.LayerNames(), (std::vector<std::string>{"Default", "Net"}));
        EXPECT_TRUE(s.physics.HasLayer("Net"));
        // Three of the refused tables begin with a valid Fish, so this would catch a table applied
        // up to its first error.
        EXPECT_FALSE(s.physics.HasLayer("Fish"));
    }
}

TEST(Layers, AColliderOnAnUnknownLayerTakesPartInNothingUntilItNamesOne) {
    PhysicsScene s;
    ASSERT_EQ(s.physics.SetLayers({"Fish"}, {}), "");
    SphereCollider* eel = OnLayer(s, "Eel", "Fsh", 0.5f, true);
    OnLayer(s, "Cod", "Fish", 0.5f, false);
    ::testing::internal::CaptureStderr();
    s.Step(2);
    std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.Take(), Log{});
#ifndef __EMSCRIPTEN__  // the wasm build's stderr goes to node, out of the capture's reach
    EXPECT_NE(warning.find("layer 'Fsh' is not one of the scene's layers (Default, Fish)"), std::string::npos)
        << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << "said once: " << warning;
#endif
    // The layer name is looked up again on a later step, so correcting the string is enough to
    // bring Eel in, with enter lines as on a first meeting.
    eel->layer = "Fish";
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Eel enter Cod", "Cod enter Eel"}));
}

// What a scene file's loader reports for colliders whose design values break their limits.
TEST(ColliderDesign, NamesTheFieldAndWhatToUseInstead) {
    PhysicsScene s;
    SceneObject* o = s.Object("O", {0, 0, 0});
    BoxCollider* box = s.Box(o, {1, -2, 1}, true);
    SphereCollider* sphere = s.Sphere(o, -0.5f, true);
    CapsuleCollider* capsule = s.Capsule(o, 0.5f, 2, 3, true);
    auto* mover = o->AddComponent<CharacterMover>();
    mover->height = -2;
    EXPECT_EQ(box->CheckDesign(), "field size: Y is -2, which is negative; sizes are never negative, use 2");
    EXPECT_EQ(sphere->CheckDesign(), "field radius: -0.5 is negative; sizes are never negative, use 0.5");
    EXPECT_EQ(capsule->CheckDesign(), "field direction: 3 is not an axis; use 0 (X), 1 (Y) or 2 (Z)");
    EXPECT_EQ(mover->CheckDesign(), "field height: -2 is negative; sizes are never negative, use 2");
    // This takes up the value the message proposed; an empty string means the design holds.
    box->size = {1, 2, 1};
    EXPECT_EQ(box->CheckDesign(), "");
}
