#pragma once
// Trigger physics: colliders with a trigger flag and a layer, and the service that reports, every
// physics step, which trigger pairs began, went on and ended overlapping.
//
// A pair meets when both colliders are enabled, on shown objects that are not being destroyed,
// at least one of them is a trigger, their layers meet, and they belong to different bodies.
// Each step reports, in this order: leaves, enters, stays (each pair once per step; the step a
// pair begins it gets enter only). Within each kind, pairs go in order of their colliders' ids.
// One event goes first to the behaviours on the lower-id collider's object and then on its body's
// object, with the other collider as argument, then the same for the other side. Disabling a
// collider, hiding or destroying its object reports leave to those still alive.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace netful {

class CharacterMover;
class PhysicsWorld;
class TypeRegistry;

// Base of every collider. Sizes are in the object's local space, scaled by its world scale
// (LossyScale) and turned with the object.
class Collider : public Component {
protected:
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mover };

private:
    friend class PhysicsWorld;
    // The physics' placed copy of this collider (none while it takes part in nothing), its class
    // and its id: what the physics reads of every collider that moved and a trigger callback of
    // the other collider, so they sit by the component's own fields.
    uint32_t proxy_ = UINT32_MAX;
    Kind kind_;
    uint64_t id_;

public:
    // The design values are watched (see Watched.h): the physics looks at them only after a change.
    Watched<Vec3> center = Vec3(0, 0, 0);  // local space
    Watched<bool> isTrigger = false;
    Watched<std::string> layer = std::string("Default");  // one of the scene's layer names

    // Unique and increasing in creation order; orders the events of a step.
    uint64_t Id() const { return id_; }
    void Reflect(Fields& f) override;

protected:
    explicit Collider(Kind kind);

private:
    // The layer index resolved from `layer`, kept while the name and the scene's table stay.
    int layerIndex_ = -1;
    uint32_t layerTableVersion_ = 0;
    // The design values it was placed with, so a change of them is seen without a setter.
    struct Design {
        Vec3 center{0, 0, 0};
        Vec3 size{0, 0, 0};
        float radius = 0, height = 0;
        int direction = 0;
        uint64_t layerKey = 0;
        uint32_t layerSize = 0, layerTable = 0;
        bool enabled = false, trigger = false, placed = false;
        bool operator==(const Design&) const = default;
    };
    Design seen_;
    uint32_t seenAt_ = 0;  // the physics' look that last placed it
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Watched<Vec3> size = Vec3(1, 1, 1);  // full edge lengths, local space
    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Watched<float> radius = 0.5f;  // scaled by the largest axis of the world scale
    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Watched<float> radius = 0.5f;  // scaled by the larger of the two cross axes
    Watched<float> height = 2.0f;  // end to end, caps included
    Watched<int> direction = 1;    // local axis of the length: 0 = X, 1 = Y, 2 = Z
    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
};

// Marks the object as one body: colliders on it and under it (down to the next body) report to
// its behaviours too, and never meet each other.
class Body : public Component {};

// The scene's trigger physics, run by the scene after the behaviours' physics steps.
class Physics : public System {
public:
    // Replaces the layer table. "Default" is always a layer (added when missing). Every pair of
    // layers meets except the pairs listed (a layer listed with itself never meets itself).
    // Returns an empty string, or what is wrong (a duplicate or empty name, a pair naming a layer
    // not in `names`, more than 32 layers); on error the table stays as it was.
    virtual std::string SetLayers(std::vector<std::string> names,
                                  std::vector<std::pair<std::string, std::string>> ignoredPairs) = 0;
    virtual bool HasLayer(std::string_view name) const = 0;
    virtual std::vector<std::string> LayerNames() const = 0;
    // False when either name is not a layer.
    virtual bool LayersMeet(std::string_view a, std::string_view b) const = 0;

    // Moves the mover's object by `displacement` now, sliding along solid colliders (see
    // CharacterMover). Returns true when it touched one.
    virtual bool MoveCharacter(CharacterMover& mover, Vec3 displacement) = 0;

    // Pairs overlapping as of the last step.
    virtual size_t ContactCount() const = 0;

    // Sets the local position of the collider's object, as SetLocalPosition does, and re-places
    // the collider itself (a trigger there and then, a solid one at the step) rather than through
    // the scene's queue of changes: for the many small colliders a field moves each step. An
    // object with other colliders or a body, or one that changed otherwise since the last step,
    // is moved the usual way; either way the step sees what it would have.
    virtual void SetLocalPosition(Collider& collider, Vec3 local) = 0;
};

// Creates the physics service, owned by the scene, provided as Physics and added as a system.
// Installing again returns the one already there.
Physics& InstallPhysics(Scene& scene);

// BoxCollider, SphereCollider, CapsuleCollider, Body and CharacterMover, by class name.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace netful
