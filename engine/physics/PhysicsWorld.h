#pragma once
#include <cstdint>
#include <string>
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

// The trigger physics of one scene. Colliders keep their placed proxies between steps; a step
// re-places only those whose object (or a parent) moved, was shown, hidden or reparented, or whose
// design values changed, tests only those against the rest, keeps the pairs of untouched proxies
// as they were, and diffs the pairs against the last step's sorted list into leave, enter and stay
// events (the same events as testing every pair afresh).
class PhysicsWorld final : public Physics {
public:
    explicit PhysicsWorld(Scene& scene);

    std::string SetLayers(std::vector<std::string> names,
                          std::vector<std::pair<std::string, std::string>> ignoredPairs) override;
    bool HasLayer(std::string_view name) const override { return layers_.Find(name) >= 0; }
    std::vector<std::string> LayerNames() const override { return layers_.Names(); }
    bool LayersMeet(std::string_view a, std::string_view b) const override;
    bool MoveCharacter(CharacterMover& mover, Vec3 displacement) override;
    size_t ContactCount() const override;
    // Every pair overlapping as of the last step, in id order, one line each (the two colliders'
    // objects), for the state dump.
    std::string DescribeContacts() const;

    void FixedStep(Scene& scene, float dt) override;
    void OnDestroying(SceneObject& obj) override;
    void OnDestroyingComponent(Component& c) override;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A collider as placed.
    struct Proxy {
        Collider* collider = nullptr;
        SceneObject* object = nullptr;
        SceneObject* body = nullptr;  // nearest ancestor (or self) with a Body or a CharacterMover
        uint64_t id = 0;
        physics::WorldShape shape;
        int layer = 0;
        bool trigger = false;
        bool live = false;
        bool moved = false;  // placed, changed or removed since the last step's pairs
        uint32_t dense = 0;  // place in its set
        SceneObject* Owner() const { return body ? body : object; }
    };
    // Proxies of one layer and kind, bounds bound by bound, for branch-free scans.
    struct Set {
        std::vector<uint32_t> proxy;
        std::vector<float> lo[3], hi[3];
        size_t size() const { return proxy.size(); }
    };
    struct Found {
        uint64_t idA, idB;  // idA < idB
        uint32_t a, b;      // proxies
    };
    // A pair reported entered and not yet left.
    struct Contact {
        uint64_t idA, idB;
        uint32_t pa, pb;  // proxies when found
        Handle<Collider> a, b;
        Handle<SceneObject> bodyA, bodyB;
        bool gone = false;  // left (or never entered); dropped at the next step
        // The scene's behaviour list version at which no behaviour of either side was found to
        // override OnTriggerStay: its stays go to nobody until behaviours come or go.
        uint64_t quietAt = kLoud;
        // The version at which some behaviour of either side was found to want its stays: asking
        // again before behaviours come or go would find the same.
        uint64_t loudAt = kLoud;
    };
    static constexpr uint64_t kLoud = UINT64_MAX;
    bool NobodyStays(const Contact& c) const;
    enum class Event { kEnter, kStay, kLeave };

    // Brings the proxies up to date with the scene: the changed objects it queued and every
    // collider's design values.
    void Sync();
    void Replace(Collider& c);
    void Move(Collider& c);
    bool Shape(Collider& c, physics::WorldShape& s);
    SceneObject* BodyOf(SceneObject& obj) const;
    void Remove(uint32_t p);
    void Touch(uint32_t p);
    Set& SetOf(const Proxy& p) { return (p.trigger ? triggers_ : solids_)[p.layer]; }
    int ResolveLayer(Collider& c);
    void FindPairs();
    template <class Emit>
    void Against(const std::vector<uint32_t>& movers, const Set& set, Emit&& emit);
    void Diff();
    void Dispatch();
    bool Eligible(const Collider* c) const;
    void Deliver(Event kind, Collider& self, SceneObject* body, Collider& other);
    void Report(Event kind, Contact& c);
    void Forget(Collider& c);
    void Drop(Collider& c);
    Collider::Design DesignOf(const Collider& c) const;
    bool Unchanged(const Collider& c) const;
    void Warn(const std::string& key, const std::string& message);

    Scene& scene_;
    physics::LayerTable layers_;
    std::vector<Proxy> proxies_;
    std::vector<physics::Aabb> boxes_;  // by proxy
    std::vector<uint32_t> freeProxies_;
    std::vector<uint32_t> moved_;      // proxies with `moved` set
    std::vector<uint32_t> freeLater_;  // removed this step; freed once the pairs are found
    Set triggers_[physics::LayerTable::kMaxLayers];
    Set solids_[physics::LayerTable::kMaxLayers];
    std::vector<Scene::Changed> changed_;
    uint32_t look_ = 0;                                                 // counts Sync calls
    uint64_t editsSeen_ = 0;   // the count of watched edits at the last compare of design values
    uint32_t layersSeen_ = 0;  // and the layer table's version then
    std::vector<Handle<Collider>> redo_;                                // to place again at the next look
    std::vector<uint32_t> movers_[2][physics::LayerTable::kMaxLayers];  // moved proxies by kind, layer
    physics::PairGrid grid_;
    std::vector<uint32_t> setItems_;
    std::vector<float> moverLo_[3], moverHi_[3];  // the movers' bounds laid flat, for a small set
    std::vector<Found> kept_, fresh_, found_;

    std::vector<Contact> contacts_;  // sorted by (idA, idB)
    std::vector<Contact> next_;
    std::vector<Contact> leaving_;
    std::vector<uint32_t> entering_, staying_;
    // Contacts by collider id, built when a destroy needs it and dropped when contacts_ changes.
    std::unordered_map<uint64_t, std::vector<uint32_t>> byCollider_;
    bool byColliderValid_ = false;

    std::unordered_set<std::string> warned_;  // messages already printed, by key
};

}  // namespace netful
