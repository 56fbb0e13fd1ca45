#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/physics/Shapes.h"
#include "platform/Registry.h"
#include "tests/physics/PhysicsTestKit.h"

using namespace netful;
using netful::testing::PhysicsScene;
using Log = std::vector<std::string>;

// The example of driving the physics: a fish swims through a zone, moved by code between frames.
TEST(Triggers, ReportEnterThenStayEachStepThenLeaveToBothSides) {
    PhysicsScene s;
    SceneObject* zone = s.Object("Zone", {0, 0, 0});
    s.Box(zone, {2, 2, 2}, true);
    SceneObject* fish = s.Object("Fish", {-3, 0, 0});
    s.Sphere(fish, 0.5f, false);
    s.Watch(zone);
    s.Watch(fish);

    s.Step();
    EXPECT_EQ(s.Take(), Log{});
    fish->SetPosition({-1.4f, 0, 0});
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    s.Step(2);
    EXPECT_EQ(s.Take(), (Log{"Zone stay Fish", "Fish stay Zone", "Zone stay Fish", "Fish stay Zone"}));
    fish->SetPosition({3, 0, 0});
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone leave Fish", "Fish leave Zone"}));
    s.Step();
    EXPECT_EQ(s.Take(), Log{});
}

namespace {
// Sends what enters it far away, telling the physics, in the middle of the step.
class Thrower : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        GetScene().Service<Physics>().SetLocalPosition(other, {40, 0, 0});
    }
};
}  // namespace

// A collider moved by telling the physics is placed from where its object then stands: one
// moved between steps meets at the next; one moved from an event, at the step after that.
TEST(Triggers, AColliderMovedByTellingThePhysicsMeetsWhereItWasPut) {
    PhysicsScene s;
    SceneObject* zone = s.Object("Zone", {0, 0, 0});
    s.Box(zone, {2, 2, 2}, true);
    zone->AddComponent<Thrower>();
    SceneObject* fish = s.Object("Fish", {-3, 0, 0});
    SphereCollider* body = s.Sphere(fish, 0.5f, false);
    s.Watch(zone);
    s.Watch(fish);
    s.Step();
    s.physics.SetLocalPosition(*body, {-1.4f, 0, 0});
    EXPECT_EQ(fish->Position(), Vec3(-1.4f, 0, 0));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    EXPECT_EQ(fish->Position(), Vec3(40, 0, 0));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone leave Fish", "Fish leave Zone"}));
    // Told, then turned and grown by the scene in the same step: the step sees it all.
    s.physics.SetLocalPosition(*body, {-2.5f, 0, 0});
    fish->SetLocalScale(Vec3(3));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    fish->SetLocalScale(Vec3(1));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone leave Fish", "Fish leave Zone"}));
    // Its radius, then its centre, changed before a told move: the step places it by the new
    // values, not those it was last placed with.
    body->radius = 1.2f;
    s.physics.SetLocalPosition(*body, {-2.1f, 0, 0});
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone leave Fish", "Fish leave Zone"}));
    body->radius = 0.5f;
    body->center = Vec3(2.5f, 0, 0);
    s.physics.SetLocalPosition(*body, {-3, 0, 0});
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));
}

namespace {
// Rests after each frame step; a trigger event must wake it.
class RestingSpy : public netful::testing::TriggerSpy {
public:
    int steps = 0;
    void FrameStep() override {
        ++steps;
        Rest();
    }
};
}  // namespace

TEST(Triggers, AnEventWakesARestingBehaviour) {
    PhysicsScene s;
    SceneObject* zone = s.Object("Zone", {0, 0, 0});
    s.Box(zone, {2, 2, 2}, true);
    auto* spy = zone->AddComponent<RestingSpy>();
    spy->log = &s.log;
    SceneObject* fish = s.Object("Fish", {-3, 0, 0});
    s.Sphere(fish, 0.5f, false);
    s.Step(2);
    EXPECT_EQ(spy->steps, 1);
    fish->SetPosition({0, 0, 0});
    s.Step();
    EXPECT_EQ(spy->steps, 2);  // woken by the enter, in the physics step before the frame steps
    s.Step(2);
    EXPECT_EQ(spy->steps, 4);  // the spy wants its stays: each one wakes it
    EXPECT_EQ(s.Take(), (Log{"Zone enter Fish", "Zone stay Fish", "Zone stay Fish"}));
}

TEST(Triggers, TwoSolidsOrAHiddenOrDisabledBehaviourGetNothing) {
    PhysicsScene s;
    SceneObject* rock = s.Object("Rock", {0, 0, 0});
    s.Box(rock, {2, 2, 2}, false);
    SceneObject* fish = s.Object("Fish", {0.5f, 0, 0});
    s.Sphere(fish, 0.5f, false);
    s.Watch(rock);
    s.Watch(fish);
    SceneObject* zone = s.Object("Zone", {0, 0, 0});
    s.Sphere(zone, 3, true);
    s.Watch(zone)->enabled = false;
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Rock enter Zone", "Fish enter Zone"}));
    EXPECT_EQ(s.physics.ContactCount(), 2u);
}

namespace {

enum class Ending {
    kDisableFishCollider,
    kDisableZoneCollider,
    kHideFish,
    kHideFishParent,
    kDestroyFishNow,
    kDestroyFishAtFrameEnd,
    kDestroyFishCollider,
    kDestroyZone
};

struct EndingCase {
    Ending ending;
    Log atNextStep;
};

}  // namespace

// Whoever is still alive and shown hears the pair end, exactly once.
TEST(Triggers, EndingAPairReportsLeaveToThoseStillThere) {
    const std::vector<EndingCase> cases = {
        {Ending::kDisableFishCollider, {"Zone leave Fish", "Fish leave Zone"}},
        {Ending::kDisableZoneCollider, {"Zone leave Fish", "Fish leave Zone"}},
        {Ending::kHideFish, {"Zone leave Fish"}},
        {Ending::kHideFishParent, {"Zone leave Fish"}},
        {Ending::kDestroyFishNow, {"Zone leave Fish"}},
        // Destroyed at the end of the frame, after this frame's physics step: the stay still comes.
        {Ending::kDestroyFishAtFrameEnd, {"Zone stay Fish", "Fish stay Zone", "Zone leave Fish"}},
        {Ending::kDestroyFishCollider,
         {"Zone stay Fish", "Fish stay Zone", "Zone leave Fish", "Fish leave Zone"}},
        {Ending::kDestroyZone, {"Fish leave Zone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        PhysicsScene s;
        SceneObject* zone = s.Object("Zone", {0, 0, 0});
        BoxCollider* zoneCollider = s.Box(zone, {2, 2, 2}, true);
        SceneObject* school = s.Object("School", {0, 0, 0});
        SceneObject* fish = s.Object("Fish", {0, 0, 0}, school);
        SphereCollider* fishCollider = s.Sphere(fish, 0.5f, false);
        s.Watch(zone);
        s.Watch(fish);
        s.Step();
        ASSERT_EQ(s.Take(), (Log{"Zone enter Fish", "Fish enter Zone"}));

        switch (c.ending) {
            case Ending::kDisableFishCollider:
                fishCollider->enabled = false;
                break;
            case Ending::kDisableZoneCollider:
                zoneCollider->enabled = false;
                break;
            case Ending::kHideFish:
                fish->SetActive(false);
                break;
            case Ending::kHideFishParent:
                school->SetActive(false);
                break;
            case Ending::kDestroyFishNow:
                s.scene.Destroy(fish);
                break;
            case Ending::kDestroyFishAtFrameEnd:
                s.scene.Destroy(school, 0.01f);
                break;
            case Ending::kDestroyFishCollider:
                s.scene.Destroy(fishCollider);
                break;
            case Ending::kDestroyZone:
                s.scene.Destroy(zone);
                break;
        }
        s.Step();
        EXPECT_EQ(s.Take(), c.atNextStep);
        s.Step();
        EXPECT_EQ(s.Take(), Log{});
        EXPECT_EQ(s.physics.ContactCount(), 0u);
    }
}

TEST(Triggers, ReachTheBodyOnceAndPartsOfOneBodyNeverMeet) {
    PhysicsScene s;
    SceneObject* boat = s.Object("Boat", {0, 0, 0});
    boat->AddComponent<Body>();
    SceneObject* hull = s.Object("Hull", {0, 0, 0}, boat);
    s.Box(hull, {2, 1, 4}, false);
    SceneObject* net = s.Object("Net", {0, 0, 2}, boat);
    s.Sphere(net, 1, true);
    // A body inside the boat takes its own colliders' events.
    SceneObject* player = s.Object("Player", {0, 0, -2}, boat);
    player->AddComponent<Body>();
    SceneObject* cone = s.Object("Cone", {0, 0, -2}, player);
    s.Sphere(cone, 1, true);
    // A trigger on the body object itself.
    SceneObject* buoy = s.Object("Buoy", {10, 0, 0});
    buoy->AddComponent<Body>();
    s.Sphere(buoy, 1, true);
    SceneObject* fish = s.Object("Fish", {0, 0, 2.5f});
    s.Sphere(fish, 0.3f, false);
    for (SceneObject* o : {boat, hull, net, player, cone, buoy, fish}) s.Watch(o);

    s.Step();
    // The hull touches the net and the cone, but only the cone is another body's.
    EXPECT_EQ(s.Take(), (Log{"Hull enter Cone", "Boat enter Cone", "Cone enter Hull", "Player enter Hull",
                             "Net enter Fish", "Boat enter Fish", "Fish enter Net"}));
    fish->SetPosition({10, 0, 0.5f});
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Net leave Fish", "Boat leave Fish", "Fish leave Net", "Buoy enter Fish",
                             "Fish enter Buoy", "Hull stay Cone", "Boat stay Cone", "Cone stay Hull",
                             "Player stay Hull"}));
}

// Events go leaves first, then enters, then stays; within each, by the colliders' creation order.
TEST(Triggers, ReportInAFixedOrderWhateverThePlacement) {
    auto run = [](bool mirrored) {
        PhysicsScene s;
        float side = mirrored ? -1.0f : 1.0f;
        SceneObject* a = s.Object("A", {side * 9, 0, 0});
        s.Sphere(a, 0.5f, false);
        SceneObject* z1 = s.Object("Z1", {0, 0, 0});
        s.Box(z1, {2, 2, 2}, true);
        SceneObject* z2 = s.Object("Z2", {side * 5, 0, 0});
        s.Box(z2, {2, 2, 2}, true);
        SceneObject* b = s.Object("B", {side * 5, 0, 0});
        s.Sphere(b, 0.5f, false);
        SceneObject* c = s.Object("C", {0, 0, 0});
        s.Sphere(c, 0.5f, false);
        for (SceneObject* o : {a, z1, z2, b, c}) s.Watch(o);
        s.Step();
        a->SetPosition({0, 0, 0.2f});
        c->SetPosition({side * 5, 0, 0});
        b->SetPosition({side * 20, 0, 0});
        s.Step();
        return s.Take();
    };
    Log expected = {"Z1 enter C", "C enter Z1", "Z2 enter B", "B enter Z2",   // first step
                    "Z1 leave C", "C leave Z1", "Z2 leave B", "B leave Z2",   // then leaves,
                    "A enter Z1", "Z1 enter A", "Z2 enter C", "C enter Z2"};  // then enters
    EXPECT_EQ(run(false), expected);
    EXPECT_EQ(run(true), expected);
}

TEST(Triggers, CallbacksMaySwitchOffDestroyAndCreateColliders) {
    PhysicsScene s;
    SceneObject* net = s.Object("Net", {-1.5f, 0, 0});
    s.Sphere(net, 1, true);
    SceneObject* cone = s.Object("Cone", {1.5f, 0, 0});
    s.Sphere(cone, 1, true);
    SceneObject* trap = s.Object("Trap", {20, 0, 0});
    s.Sphere(trap, 1, true);
    SceneObject* fish = s.Object("Fish", {0, 0, 0});
    s.Sphere(fish, 0.6f, false);
    SceneObject* eel = s.Object("Eel", {20, 0, 0});
    s.Sphere(eel, 0.3f, false);
    // Netting a fish switches its collider off: the cone, next in line, no longer hears it enter.
    s.Watch(net)->onEnter = [](Collider& other) { other.enabled = false; };
    s.Watch(cone);
    s.Watch(fish);
    // The trap destroys what it catches and lays a new bait in its place.
    bool laid = false;
    s.Watch(trap)->onEnter = [&](Collider& other) {
        s.scene.Destroy(&other.Object());
        if (laid) return;
        laid = true;
        s.Sphere(s.Object("Bait", {20, 0, 0}), 0.3f, false);
    };

    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Net enter Fish", "Fish enter Net", "Trap enter Eel", "Trap leave Eel"}));
    s.Step();
    EXPECT_EQ(s.Take(), (Log{"Net leave Fish", "Fish leave Net", "Trap enter Bait", "Trap leave Bait"}));
    s.Step();
    EXPECT_EQ(s.Take(), Log{});

    // A stay's callback that switches off, hides or destroys a later pair's side: that pair's
    // stay is not reported in the same step, and it leaves at the next.
    // Four zones round one fish, each touching it and none another.
    PhysicsScene t;
    SceneObject* reef = t.Object("Reef", {1.2f, 0, 0});
    t.Sphere(reef, 0.8f, true);
    std::vector<SceneObject*> zones;
    const std::pair<const char*, Vec3> places[] = {
        {"Kelp", {-1.2f, 0, 0}}, {"Bay", {0, 0, 1.2f}}, {"Wreck", {0, 0, -1.2f}}};
    for (const auto& [name, at] : places) {
        zones.push_back(t.Object(name, at));
        t.Sphere(zones.back(), 0.8f, true);
    }
    SceneObject* cod = t.Object("Cod", {0, 0, 0});
    t.Sphere(cod, 0.5f, false);
    int stays = 0;
    t.Watch(reef)->onStay = [&](Collider&) {
        if (++stays != 2) return;
        zones[0]->GetComponent<Collider>()->enabled = false;
        zones[1]->SetActive(false);
        t.scene.Destroy(zones[2]);
    };
    for (SceneObject* z : zones) t.Watch(z);
    t.Step();
    EXPECT_EQ(t.Take(), (Log{"Reef enter Cod", "Kelp enter Cod", "Bay enter Cod", "Wreck enter Cod"}));
    t.Step();
    EXPECT_EQ(t.Take(), (Log{"Reef stay Cod", "Kelp stay Cod", "Bay stay Cod", "Wreck stay Cod"}));
    t.Step();
    EXPECT_EQ(t.Take(), (Log{"Reef stay Cod"}));
    t.Step();
    EXPECT_EQ(t.Take(), (Log{"Kelp leave Cod", "Reef stay Cod"}));
}

// A zone's stays go straight to its one behaviour while nothing changes; a stay's callback that
// changes who may take them stops the rest of that zone's stays in the same step, also when it
// makes the physics look at the scene again (moving a character) before returning.
TEST(Triggers, AStayThatTurnsItsTakerAwayStopsTheRestOfItsStays) {
    enum class Turn { kNothing, kDisable, kHide, kDestroy, kDisableThenMoveCharacter, kRest };
    struct Case {
        Turn turn;
        Log second;  // the step the callback acts in, after the enters
    };
    const Log all = {"Zone stay Cod", "Zone stay Eel", "Zone stay Ray"};
    const Log two = {"Zone stay Cod", "Zone stay Eel"};
    const std::vector<Case> cases = {
        {Turn::kNothing, all},
        {Turn::kDisable, two},
        {Turn::kHide, two},
        {Turn::kDestroy, two},
        {Turn::kDisableThenMoveCharacter, two},
        {Turn::kRest, all},  // a rest ends at the next event: every stay still wakes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.turn));
        PhysicsScene s;
        SceneObject* zone = s.Object("Zone", {0, 0, 0});
        s.Box(zone, {10, 2, 2}, true);
        for (const auto& [name, x] : {std::pair{"Cod", -3.0f}, {"Eel", 0.0f}, {"Ray", 3.0f}})
            s.Sphere(s.Object(name, {x, 0, 0}), 0.5f, false);
        SceneObject* walker = s.Object("Walker", {0, 0, 50});
        auto* mover = walker->AddComponent<CharacterMover>();
        auto* spy = s.Watch(zone);
        int stays = 0;
        bool armed = false;
        spy->onStay = [&](Collider&) {
            if (!armed || ++stays != 2) return;
            switch (c.turn) {
                case Turn::kNothing:
                    break;
                case Turn::kDisable:
                    spy->enabled = false;
                    break;
                case Turn::kHide:
                    zone->SetActive(false);
                    break;
                case Turn::kDestroy:
                    s.scene.Destroy(zone);
                    break;
                case Turn::kDisableThenMoveCharacter:
                    spy->enabled = false;
                    s.physics.MoveCharacter(*mover, {0, 0, 1});
                    break;
                case Turn::kRest:
                    spy->RestNow();
                    break;
            }
        };
        s.Step();
        EXPECT_EQ(s.Take(), (Log{"Zone enter Cod", "Zone enter Eel", "Zone enter Ray"}));
        s.Step();
        EXPECT_EQ(s.Take(), all);  // the first step of stays finds the taker; the rest go straight
        armed = true;
        s.Step();
        EXPECT_EQ(s.Take(), c.second);
    }
}

TEST(Triggers, SeeCollidersOfClonesAndObjectsMovedUnderAScaledParent) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    PhysicsScene s;
    SceneObject* prefab = s.scene.CreateTemplate("FishTemplate");
    SphereCollider* original = s.Sphere(prefab, 0.5f, true);
    original->layer = "Default";
    original->center = {0, 0, 1};
    SceneObject* zone = s.Object("Zone", {0, 0, 0});
    s.Box(zone, {1, 1, 1}, false);
    s.Watch(zone);
    s.Step();
    EXPECT_EQ(s.Take(), Log{}) << "a template takes part in nothing";

    SceneObject* clone = s.scene.Instantiate(*prefab, Vec3(0, 0, -0.8f), QuatFromEuler({0, 0, 0}));
    clone->name = "Clone";
    auto* copy = clone->GetComponent<SphereCollider>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isTrigger);
    EXPECT_GT(copy->Id(), original->Id());
    s.Step();
    EXPECT_EQ(s.Take(), Log{"Zone enter Clone"});

    // Under a parent scaled by 3 the sphere and its offset grow threefold: centred at z = -1 with
    // a radius of 1.5 it still reaches the zone (unscaled it would sit at -3 and miss it).
    SceneObject* big = s.Object("Big", {0, 0, 0});
    big->SetLocalScale({3, 3, 3});
    clone->SetParent(big, false);
    clone->SetPosition({0, 0, -4});
    s.Step();
    EXPECT_EQ(s.Take(), Log{"Zone stay Clone"});
}

namespace {

// The reference: every pair tested afresh each step, diffed into the same events.
class EveryPairAfresh {
public:
    explicit EveryPairAfresh(Physics& physics) : physics_(physics) {}

    Log Step(const std::vector<Handle<Collider>>& colliders) {
        std::vector<std::pair<uint64_t, uint64_t>> now;
        std::map<uint64_t, Collider*> byId;
        for (auto& h : colliders)
            if (Collider* c = h.Get(); c && Eligible(*c)) byId[c->Id()] = c;
        for (auto i = byId.begin(); i != byId.end(); ++i)
            for (auto j = std::next(i); j != byId.end(); ++j) {
                Collider& a = *i->second;
                Collider& b = *j->second;
                if (!a.isTrigger && !b.isTrigger) continue;
                if (!physics_.LayersMeet(a.layer.get(), b.layer.get()) || Owner(a) == Owner(b)) continue;
                if (physics::Overlap(ShapeOf(a), ShapeOf(b))) now.emplace_back(i->first, j->first);
            }
        Log log;
        std::set<uint64_t> listening;
        // Only a shown object's spy hears anything.
        auto put = [&](const char* what, uint64_t ia, uint64_t ib,
                       const std::map<uint64_t, std::string>& names) {
            if (listening.count(ia)) log.push_back(names.at(ia) + " " + what + " " + names.at(ib));
            if (listening.count(ib)) log.push_back(names.at(ib) + " " + what + " " + names.at(ia));
        };
        std::map<uint64_t, std::string> names = names_;
        for (auto& h : colliders)
            if (Collider* c = h.Get()) {
                names[c->Id()] = c->Object().name;
                if (c->Object().ActiveInHierarchy() && !c->Object().Destroying()) listening.insert(c->Id());
            }
        for (auto& p : last_)
            if (!std::binary_search(now.begin(), now.end(), p)) put("leave", p.first, p.second, names);
        for (auto& p : now)
            if (!std::binary_search(last_.begin(), last_.end(), p)) put("enter", p.first, p.second, names);
        for (auto& p : now)
            if (std::binary_search(last_.begin(), last_.end(), p)) put("stay", p.first, p.second, names);
        last_ = now;
        names_ = names;
        return log;
    }

private:
    static bool Eligible(Collider& c) {
        return c.enabled && c.Object().ActiveInHierarchy() && !c.Object().Destroying();
    }
    bool Known(const Collider& c) const { return physics_.HasLayer(c.layer.get()); }
    static SceneObject* Owner(Collider& c) {
        for (SceneObject* o = &c.Object(); o; o = o->Parent())
            if (o->GetComponent<Body>()) return o;
        return &c.Object();
    }
    static physics::WorldShape ShapeOf(Collider& c) {
        SceneObject& o = c.Object();
        physics::WorldShape s;
        Vec3 scale = glm::abs(o.LossyScale());
        s.center = o.Position() + o.Rotation() * (o.LossyScale() * c.center.get());
        if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
            s.type = physics::WorldShape::kSphere;
            s.radius = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
        } else {
            auto& box = dynamic_cast<BoxCollider&>(c);
            s.type = physics::WorldShape::kBox;
            glm::mat3 m = glm::mat3_cast(o.Rotation());
            for (int i = 0; i < 3; ++i) s.axis[i] = m[i];
            s.half = glm::abs(box.size.get()) * scale * 0.5f;
        }
        return s;
    }
    Physics& physics_;
    std::vector<std::pair<uint64_t, uint64_t>> last_;
    std::map<uint64_t, std::string> names_;
};

}  // namespace

// Fish swim (moved through the scene or with the physics told), hide, switch off, change size and
// layer, change parents, die and are cloned; the kept pairs and proxies must give exactly the
// events of testing everything afresh.
namespace {
// A few fish swim among zones and a moving net while everything is switched, moved, reparented,
// destroyed and cloned at random; `stillFish` more lie still over a wider sea (a set large enough
// for the net to look through a lasting grid), one of them jumping now and then, a few of them large.
void PlayAgainstEveryPairAfresh(int stillFish, int steps) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    PhysicsScene s;
    ASSERT_EQ(s.physics.SetLayers({"Fish", "Zone", "Net"}, {{"Fish", "Fish"}, {"Zone", "Zone"}}), "");
    uint32_t seed = 7;
    auto rnd = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Handle<Collider>> colliders;
    std::vector<Handle<SceneObject>> movers;
    int names = 0;
    auto fish = [&](SceneObject* parent) {
        SceneObject* o = s.Object("F" + std::to_string(names++), {rnd(-10, 10), 0, rnd(-10, 10)}, parent);
        SphereCollider* c = s.Sphere(o, rnd(0.2f, 1.2f), rnd(0, 1) < 0.2f);
        c->layer = "Fish";
        s.Watch(o);
        colliders.emplace_back(c);
        movers.emplace_back(o);
        return o;
    };
    for (int z = 0; z < 5; ++z) {
        SceneObject* o = s.Object("Z" + std::to_string(z), {rnd(-8, 8), 0, rnd(-8, 8)});
        o->SetLocalEulerAngles({0, rnd(0, 90), 0});
        BoxCollider* b = s.Box(o, {rnd(2, 6), 2, rnd(2, 6)}, true);
        b->layer = z == 4 ? "Net" : "Zone";
        s.Watch(o);
        colliders.emplace_back(b);
        if (z == 4) movers.emplace_back(o);
    }
    SceneObject* school = s.Object("School", {0, 0, 0});
    school->AddComponent<Body>();
    SceneObject* shoal = s.Object("Shoal", {2, 0, 0});
    for (int i = 0; i < 30; ++i) fish(nullptr);
    for (int i = 0; i < 4; ++i) fish(school);
    for (int i = 0; i < 4; ++i) fish(shoal);
    std::vector<Handle<SceneObject>> still;
    if (stillFish > 0) {
        // A net wide enough to cover the sea: too big to look through the grid, it scans.
        SceneObject* o = s.Object("Trawl", {0, 0, 0});
        BoxCollider* b = s.Box(o, {70, 2, 70}, true);
        b->layer = "Net";
        s.Watch(o);
        colliders.emplace_back(b);
        movers.emplace_back(o);
    }
    for (int i = 0; i < stillFish; ++i) {
        SceneObject* o = s.Object("S" + std::to_string(names++), {rnd(-30, 30), 0, rnd(-30, 30)});
        SphereCollider* c = s.Sphere(o, i % 50 == 0 ? rnd(3, 6) : rnd(0.2f, 1.2f), false);
        c->layer = "Fish";
        s.Watch(o);
        colliders.emplace_back(c);
        still.emplace_back(o);
    }
    movers.emplace_back(school);
    movers.emplace_back(shoal);
    SceneObject* prefab = s.scene.CreateTemplate("FishTemplate");
    s.Sphere(prefab, 0.7f, false)->layer = "Fish";

    EveryPairAfresh reference(s.physics);
    // Half the moves tell the physics with the collider (as a field moves its fish), now and then
    // twice in a step; from a sequence of their own, so the rest of the play stays as it was.
    uint32_t toldSeed = 11;
    auto told = [&] {
        toldSeed = toldSeed * 1664525u + 1013904223u;
        return toldSeed >> 29;  // 0 to 7
    };
    auto move = [&](SceneObject& o, Vec3 to) {
        const uint32_t how = told();
        Collider* own = o.GetComponent<Collider>();
        if (!own || how < 4) return o.SetLocalPosition(to);
        s.physics.SetLocalPosition(*own, to);
        if (how == 7) s.physics.SetLocalPosition(*own, to + Vec3(0.25f, 0, 0));
    };
    for (int step = 0; step < steps; ++step) {
        for (auto& h : movers)
            if (SceneObject* o = h.Get(); o && rnd(0, 1) < 0.3f)
                move(*o, o->LocalPosition() + Vec3(rnd(-1, 1), 0, rnd(-1, 1)));
        if (!still.empty() && step % 3 == 0) {
            const size_t pick = static_cast<size_t>(rnd(0, static_cast<float>(still.size()) - 0.01f));
            const float x = rnd(-30, 30);
            const float z = rnd(-30, 30);
            if (SceneObject* o = still[pick].Get()) move(*o, {x, 0, z});
        }
        Collider* c =
            colliders[static_cast<size_t>(rnd(0, static_cast<float>(colliders.size()) - 0.01f))].Get();
        SceneObject* o = c ? &c->Object() : nullptr;
        switch (static_cast<int>(rnd(0, 9))) {
            case 0:
                if (c) c->enabled = !c->enabled;
                break;
            case 1:
                if (o) o->SetActive(!o->ActiveSelf());
                break;
            case 2:
                if (auto* sphere = dynamic_cast<SphereCollider*>(c)) sphere->radius = rnd(0.2f, 2);
                break;
            case 3:
                if (c && c->layer == "Fish")
                    c->layer = "Net";
                else if (c && c->layer == "Net")
                    c->layer = "Fish";
                break;
            case 4:
                if (o && o->Parent() != nullptr)
                    o->SetParent(nullptr);
                else if (o && c->layer == "Fish")
                    o->SetParent(rnd(0, 1) < 0.5f ? school : shoal);
                break;
            case 5:
                if (o && o != school && o != shoal && !o->Destroying() && c->layer == "Fish")
                    s.scene.Destroy(o);
                break;
            case 6: {
                SceneObject* clone =
                    s.scene.Instantiate(*prefab, Vec3(rnd(-10, 10), 0, rnd(-10, 10)), Quat(1, 0, 0, 0));
                clone->name = "C" + std::to_string(names++);
                s.Watch(clone);
                colliders.emplace_back(clone->GetComponent<Collider>());
                movers.emplace_back(clone);
                break;
            }
            case 7:
                if (step % 50 == 0) shoal->SetActive(!shoal->ActiveSelf());
                break;
            default:
                if (c) c->isTrigger = !c->isTrigger;
                break;
        }
        Log expected = reference.Step(colliders);
        s.Step();
        Log got = s.Take();
        ASSERT_EQ(got, expected) << "at step " << step;
    }
}
}  // namespace

TEST(Triggers, MatchTestingEveryPairAfreshWhateverChanges) {
    PlayAgainstEveryPairAfresh(0, 400);
    PlayAgainstEveryPairAfresh(700, 250);
}
