#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/LayerTable.h"
#include "engine/physics/PairGrid.h"
#include "engine/physics/Shapes.h"
#include "platform/Handle.h"
#include "platform/Physics.h"

namespace netful {

class Behaviour;

// The trigger physics of one scene. Each step it reads every shown collider's placement afresh
// (so objects moved by tweens or code are seen), finds the overlapping pairs, and diffs them
// against the last step's sorted list into leave, enter and stay events.
class PhysicsWorld final : public Physics {
public:
    std::string SetLayers(std::vector<std::string> names,
                          std::vector<std::pair<std::string, std::string>> ignoredPairs) override;
    bool HasLayer(std::string_view name) const override { return layers_.Find(name) >= 0; }
    std::vector<std::string> LayerNames() const override { return layers_.Names(); }
    bool LayersMeet(std::string_view a, std::string_view b) const override;
    bool MoveCharacter(CharacterMover& mover, Vec3 displacement) override;
    size_t ContactCount() const override;

    void BeginFrame(Scene&) override { placedValid_ = false; }
    void EndFrame(Scene&) override {
        placedValid_ = false;
        checkAlive_ = false;
    }
    void FixedStep(Scene& scene, float dt) override;
    void OnDestroying(SceneObject& obj) override;
    void OnDestroyingComponent(Component& c) override;

private:
    // A collider as placed in this step.
    struct Proxy {
        Proxy() {}  // no zeroing: AddProxy sets every field
        Collider* collider;
        SceneObject* object;
        SceneObject* body;  // nearest ancestor (or self) with a Body or a CharacterMover
        uint64_t id;
        physics::WorldShape shape;
        int layer;
        bool trigger;
        SceneObject* Owner() const { return body ? body : object; }
    };
    struct Transform {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Found {
        uint64_t idA, idB;  // idA < idB
        uint32_t a, b;      // proxies
    };
    // A pair reported entered and not yet left.
    struct Contact {
        uint64_t idA, idB;
        Handle<Collider> a, b;
        Handle<SceneObject> bodyA, bodyB;
        bool gone = false;  // left (or never entered); dropped at the next step
    };
    enum class Event { kEnter, kStay, kLeave };

    enum class Role : uint8_t { kOther, kCollider, kBody };
    // What each dynamic type of component is to us, so placing and delivering do not cast every
    // component every step.
    struct RoleSlot {
        const std::type_info* type = nullptr;
        Role role = Role::kOther;
        bool behaviour = false;
    };
    const RoleSlot& SlotOf(Component& c);
    Role RoleOf(Component& c) { return SlotOf(c).role; }
    Behaviour* AsBehaviour(Component& c);
    void Place(Scene& scene);
    void Visit(SceneObject& obj, const Transform* parent, SceneObject* body);
    void AddProxy(Collider& c, SceneObject& obj, const Transform& t);
    int ResolveLayer(Collider& c);
    void FindPairs();
    void Diff();
    void Dispatch();
    bool Eligible(const Collider* c) const;
    void Deliver(Event kind, Collider& self, SceneObject* body, Collider& other);
    void Report(Event kind, Contact& c);
    void Forget(Collider& c);
    void Warn(const std::string& key, const std::string& message);

    physics::LayerTable layers_;
    std::vector<Proxy> proxies_;
    std::vector<physics::Aabb> boxes_;
    std::vector<uint32_t> triggers_[physics::LayerTable::kMaxLayers];
    std::vector<uint32_t> solids_[physics::LayerTable::kMaxLayers];
    // Proxies and solids stay valid until the frame ends or something is destroyed.
    bool placedValid_ = false;
    // Only while the scene destroys things can a dead component still sit on a live object.
    bool checkAlive_ = false;
    physics::PairGrid grid_;
    std::vector<Found> found_;

    std::vector<Contact> contacts_;  // sorted by (idA, idB)
    std::vector<Contact> next_;
    std::vector<Contact> leaving_;
    std::vector<uint32_t> entering_, staying_;
    // Contacts by collider id, built when a destroy needs it and dropped when contacts_ changes.
    std::unordered_map<uint64_t, std::vector<uint32_t>> byCollider_;
    bool byColliderValid_ = false;

    std::unordered_set<std::string> warned_;  // messages already printed, by key
    RoleSlot roles_[64];
};

}  // namespace netful
