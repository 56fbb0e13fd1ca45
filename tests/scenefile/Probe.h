/*
 * Gives the scene file tests a component whose loaded values and start-up count they can read
 * back. RegisterProbeTypes makes both classes known by name, Reflect ties each JSON key to a
 * member, and StartUp counts its runs.
 */
#pragma once
// Test components with one design field of every kind a scene file can set.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace netful::test {

enum class Mood { Calm, Angry, Sleepy };

class Probe : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    Mood mood = Mood::Calm;
    float speed = 0;  // units per second
    std::string label;
    Vec2 size{0, 0};
    Vec3 offset{0, 0, 0};
    Color tint{0, 0, 0, 0};
    Handle<SceneObject> target;
    Handle<Probe> peer;
    std::vector<int> ids;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<Vec3> points;
    std::vector<Handle<SceneObject>> stops;
    std::vector<Handle<Probe>> peers;

    // Has no entry in Reflect, so it is no design field and changes only through StartUp.
    int startUps = 0;
    void StartUp() override { ++startUps; }

    // The unknown-field error test quotes these names in this order, so adding, renaming or moving
    // one changes its expected message.
    void Reflect(Fields& f) override {
        f("flag", flag);
        f("count", count);
        f("mood", mood);
        f("speed", speed);
        f("label", label);
        f("size", size);
        f("offset", offset);
        f("tint", tint);
        f("target", target);
        f("peer", peer);
        f("ids", ids);
        f("weights", weights);
        f("names", names);
        f("points", points);
        f("stops", stops);
        f("peers", peers);
    }
};

// A component with no design fields.
class Marker : public Component {};

inline void RegisterProbeTypes() {
    TypeRegistry::Global().Add<Probe>("Probe");
    TypeRegistry::Global().Add<Marker>("Marker");
}

}  // namespace netful::test
