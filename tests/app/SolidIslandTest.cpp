// Solid things on the shipped island hold the player and the boats: a walk into the counter, a
// tank, a customer or a rock stops at it, and a boat of every kind sailed at the shore keeps its
// bow in the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kShoreZ = 8;      // the land ends here; north of it is the sea

class SolidIsland : public ::testing::Test {
protected:
    // A fresh island for each case, its save holding only what is given.
    void Load(int boatKind = 0) {
        island = std::make_unique<SceneFixture>(RegisterGameTypes);
        if (boatKind > 0) island->Prefs().SetInt("boatIndexKey", boatKind);
        ASSERT_TRUE(island->Load(kIsland)) << island->Error();
        fx().Step();
        gm = fx().GetScene().Instance<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    SceneFixture& fx() { return *island; }
    Input& In() { return fx().GetScene().Service<Input>(); }
    // Holds the stick one way (x to the east, y out to sea) for a while, checking each frame.
    template <typename Check>
    void Hold(Vec2 way, double seconds, Check check) {
        In().Push({PointerPhase::Down, 0, kStick});
        fx().Step();
        for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
            In().Push({PointerPhase::Move, 0, kStick + glm::normalize(way) * 200.0f});
            fx().Step();
            check();
        }
        In().Push({PointerPhase::Up, 0, kStick});
        fx().Step();
    }

    std::unique_ptr<SceneFixture> island;
    GameManager* gm = nullptr;
};

// From 4 units off, straight at the thing's middle: the player stops at its near face, never
// reaching the middle or the far side.
TEST_F(SolidIsland, AWalkIntoASolidThingStopsAtIt) {
    struct Case {
        const char* thing;
        Vec2 from;        // offset of the start from the thing's middle, on the ground
        float stopsOff;   // units from the middle the player keeps at least
    };
    const Case cases[] = {
        {"/Shop/CounterDesk", {0, 4}, 0.9f},        // from the counter's pad side
        {"/Shop/CounterDesk", {0, -4}, 0.9f},       // from the queue's side
        {"/Shop/Tanks/Tank0/Built/Glass", {-4, 0}, 1.9f},
        {"/Scenery/Rock0", {4, -0.3f}, 1.0f},  // at the lagoon's shore
        {"Customer", {4, 0}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thing);
        ASSERT_NO_FATAL_FAILURE(Load());
        SceneObject* thing = nullptr;
        if (c.thing[0] == '/') {
            thing = fx().Find(c.thing);
        } else {
            // A customer standing on the lawn, as one waits by a tank.
            SceneObject* customer = fx().GetScene().FindTemplate(c.thing);
            ASSERT_NE(customer, nullptr);
            thing = fx().GetScene().Instantiate(*customer, Vec3(-4, -3, -12), Quat(1, 0, 0, 0));
            if (auto* walk = thing->GetComponent<Behaviour>()) walk->enabled = false;  // it stands
            fx().Step();
        }
        ASSERT_NE(thing, nullptr);
        if (thing->Parent()) thing->Parent()->SetActive(true);  // a tank's glass shows once bought
        Vec3 mid = thing->Position();
        gm->player->SetPosition({mid.x + c.from.x, -3, mid.z + c.from.y});
        fx().Step();
        float nearest = 1e9f;
        Hold(-c.from, 3.0, [&] {
            Vec3 p = gm->player->Position();
            mid = thing->Position();
            nearest = std::min(nearest, glm::length(Vec2(p.x - mid.x, p.z - mid.z)));
        });
        EXPECT_GT(nearest, c.stopsOff) << "the player walked into it";
    }
}

// Every boat kind, sailed at the beach, at the dock's sides and at the rocks off the shore, keeps
// its bow off the land.
TEST_F(SolidIsland, ABoatSailedAtTheShoreKeepsToTheWater) {
    const float bow[] = {1.6f, 2.1f, 2.7f};  // units from the boat's middle to its bow, per kind
    struct Heading {
        Vec3 start;
        Vec2 way;
    };
    const Heading headings[] = {
        {{-6, -3.06f, 14}, {0, -1}},   // straight at the beach, west of the dock
        {{10, -3.06f, 14}, {1, -1}},   // slanting in toward the rock off the east beach
        {{20, -3.06f, 15}, {-1, -2}},  // at the east rock from the other side
    };
    for (int kind = 0; kind < 3; ++kind) {
        for (const Heading& h : headings) {
            SCOPED_TRACE("boat " + std::to_string(kind) + " from " + std::to_string(h.start.x));
            ASSERT_NO_FATAL_FAILURE(Load(kind));
            gm->player->SetPosition({0, -3, 4});
            Hold({0, 1}, 1.5, [] {});
            ASSERT_TRUE(gm->inBoat) << "the player never boarded";
            fx().Run(1.0);
            SceneObject* boat = gm->boatObject.Get();
            boat->SetPosition(h.start);
            float lowest = 1e9f;
            Hold(h.way, 4.0, [&] {
                Vec3 forward = boat->Rotation() * Vec3(0, 0, 1);
                Vec3 tip = boat->Position() + forward * bow[kind];
                lowest = std::min(lowest, tip.z);
            });
            EXPECT_GT(lowest, kShoreZ + 0.5f) << "the bow ran up onto the land";
        }
    }
}

// The boat zones' markers are thin slabs at the feet: the player stepping onto the dock's, and
// the boat (with the player seated on its floor) sailing over the landing's, stay on top of them.
TEST_F(SolidIsland, TheBoatZoneMarkersLieUnderFeetAndHull) {
    ASSERT_NO_FATAL_FAILURE(Load());
    struct Case {
        const char* marker;
        float feet;  // world height of the lowest foot over it
    };
    const float boatFloor = gm->boatObject->Position().y + 0.12f;  // the hull's floor, where the seat is
    for (Case c : {Case{"/Dock/BoatAreaL/Marker", gm->player->Position().y}, Case{"/Dock/BoatAreaW/Marker", boatFloor}}) {
        SceneObject* marker = fx().Find(c.marker);
        ASSERT_NE(marker, nullptr) << c.marker;
        auto* slab = marker->GetComponent<MeshRenderer>();
        ASSERT_NE(slab, nullptr) << c.marker;
        EXPECT_LE(slab->WorldBounds().Max().y, c.feet + 0.02f) << c.marker << " rises over the feet";
    }
}

}  // namespace
}  // namespace netful
