/*
 * Lets a test build a world in a few calls, step it frame by frame and compare trigger events as
 * plain text. Spies added through Watch share the scene's one log, so entries from different
 * objects keep the order in which they were reported. The usual round is to place colliders, Watch
 * some objects, Step, then Take the lines.
 */
#pragma once
// A small scene with trigger physics, a spy that logs trigger events, and helpers to place
// colliders.
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/CharacterMover.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace netful::testing {

// Logs "<own object> <enter|stay|leave> <other collider's object>".
class TriggerSpy : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        // Logged before the callback runs, since a callback may destroy the other side, whose name
        // the entry needs.
        Put("enter", other);
        if (onEnter) onEnter(other);
    }
    std::function<void(Collider&)> onStay;
    void OnTriggerStay(Collider& other) override {
        Put("stay", other);
        if (onStay) onStay(other);
    }
    void OnTriggerLeave(Collider& other) override { Put("leave", other); }
    void RestNow() { Rest(); }

private:
    void Put(const char* what, Collider& other) {
        if (log) log->push_back(Object().name + " " + what + " " + other.Object().name);
    }
};

class PhysicsScene {
public:
    Scene scene;
    // Initialised from scene, so scene has to stay declared above it.
    Physics& physics = InstallPhysics(scene);
    std::vector<std::string> log;

    SceneObject* Object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->SetPosition(position);
        return o;
    }
    BoxCollider* Box(SceneObject* o, Vec3 size, bool trigger) {
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    SphereCollider* Sphere(SceneObject* o, float radius, bool trigger) {
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // height counts both caps: radius 0.5 and height 4 leave a core segment of 3. direction is the
    // local axis: 0 for X, 1 for Y, 2 for Z.
    CapsuleCollider* Capsule(SceneObject* o, float radius, float height, int direction, bool trigger) {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        c->isTrigger = trigger;
        return c;
    }
    TriggerSpy* Watch(SceneObject* o) {
        auto* s = o->AddComponent<TriggerSpy>();
        s->log = &log;
        return s;
    }
    // One frame holding exactly one physics step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(scene.GetTime().fixedDeltaTime);
    }
    // Swapping empties the log in place, so the spies' pointers to it stay valid and each call
    // returns just what came since the last.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace netful::testing
