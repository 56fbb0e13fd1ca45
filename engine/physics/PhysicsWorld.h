#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/LayerTable.h"
#include "engine/physics/PairGrid.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/StillGrid.h"
#include "platform/Handle.h"
#include "platform/Physics.h"

namespace netful {

class Behaviour;

// The trigger physics of one scene. Colliders keep their placed proxies between steps; a step
// re-places only those whose object (or a parent) moved, was shown, hidden or reparented, or whose
// design values changed, tests only those against the rest (a large set through a grid it keeps),
// keeps the contacts of untouched proxies as they were, and updates the held contacts in place
// into leave, enter and stay events (the same events as testing every pair afresh).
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
    void SetLocalPosition(Collider& collider, Vec3 local) override;
    // Every pair overlapping as of the last step, in id order, one line each (the two colliders'
    // objects), for the state dump.
    std::string DescribeContacts() const;

    void FixedStep(Scene& scene, float dt) override;
    void OnDestroying(SceneObject& obj) override;
    void OnDestroyingComponent(Component& c) override;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A collider as placed. What moving a sphere and finding its pairs read and write (its
    // owner, set, centre and radius) comes first, in one cache line: a swimmer's step touches
    // that line alone of its proxy, where these lay over two or three.
    struct alignas(64) Proxy {
        SceneObject* object = nullptr;
        SceneObject* body = nullptr;  // nearest ancestor (or self) with a Body or a CharacterMover
        Collider* collider = nullptr;
        uint64_t id = 0;
        int layer = 0;
        uint32_t dense = 0;  // place in its set
        bool trigger = false;
        bool live = false;
        // A sphere about its object's origin, as last placed in full: a told move, which changes
        // nothing but the object's position, moves its centre there and leaves its radius.
        bool centred = false;
        physics::WorldShape shape;  // a sphere's type, centre and radius end the first line
        // The behaviours of its object and body that take stays, as of the scene's behaviour list
        // version `stayersAt`: a stay costs a look at these, not at every component.
        uint64_t stayersAt = kStale;
        std::vector<Handle<Behaviour>> stayers;
        // Its one stayer, found ready at the proxies' look `quickAt` with nothing changed since:
        // while nothing changes, a stay goes straight to it without the checks.
        Behaviour* quick = nullptr;
        uint32_t quickAt = 0;
        SceneObject* Owner() const { return body ? body : object; }
    };
    static constexpr uint64_t kStale = UINT64_MAX;
    // Proxies of one layer and kind, bounds bound by bound, for branch-free scans.
    struct Set {
        std::vector<uint32_t> proxy;
        std::vector<float> lo[3], hi[3];
        physics::StillGrid grid;  // built once few movers meet a large set
        // Once it has a grid, movers are looked up there: their flat bounds are written only
        // when the set is next scanned. These proxies (some perhaps gone since) are behind.
        std::vector<uint32_t> behind;
        bool allBehind = false;  // more moved than it holds: all are rewritten at the next scan
        size_t size() const { return proxy.size(); }
    };
    // Brings a set's flat bounds up to date before a scan.
    void CatchUp(Set& set);
    struct Found {
        uint64_t idA, idB;  // idA < idB
        uint32_t a, b;      // proxies
    };
    // A pair reported entered and not yet left. It keeps its place while it holds, listed with
    // both its proxies, so a step looks only at the contacts of what was touched.
    // What the stays of a step read of each comes first, in one cache line.
    struct alignas(64) Contact {
        uint32_t generation = 0;  // moves on when the slot is freed
        bool held = false;        // listed with its proxies
        bool gone = false;        // left (or never entered); dropped at the next step
        bool entered = false;     // this step
        bool stays = false;       // among the contacts whose stays are delivered
        // Which sides take stays (bit 0 a, bit 1 b), as of the behaviour list version
        // `takersAt`.
        uint8_t takers = 0;
        uint32_t pa = 0, pb = 0;  // proxies when found
        uint64_t takersAt = kStale;
        // The colliders, good while the contact holds and is not gone (a destroyed one takes
        // its contacts with it).
        Collider* ca = nullptr;
        Collider* cb = nullptr;
        uint64_t idA = 0, idB = 0;
        Handle<Collider> a, b;
        Handle<SceneObject> bodyA, bodyB;
        uint32_t atA = 0, atB = 0;  // places in their lists
        uint32_t seen = 0;          // the step that last took it as touched
    };
    // A contact whose stays may reach someone, in id order (stale ones are dropped as found).
    struct Stayer {
        uint64_t idA, idB;
        uint32_t slot, generation;
        // Its colliders (the same while the contact holds), only to ask for them ahead.
        const Collider* ca;
        const Collider* cb;
    };
    static bool Sooner(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) {
        return a1 < a2 || (a1 == a2 && b1 < b2);
    }
    void MarkGone(uint32_t slot) {
        contacts_[slot].gone = true;
        ++gone_;
    }
    bool TakesStays(uint32_t p, uint64_t behaviours);
    bool DeliverStay(uint32_t p, Collider& other, uint64_t behaviours);
    // Delivers a stay to the behaviours of proxy p that take stays; false once none do.
    bool Stay(uint32_t p, Collider& other, uint64_t behaviours, bool settled);
    bool StaySlow(uint32_t p, Collider& other, uint64_t behaviours, bool settled);
    bool Unready(uint32_t p, uint64_t behaviours);
    // Whether nothing was switched, shown, hidden or destroyed since the proxies' last look.
    bool Settled() const { return WatchedEdits::count == editsAtSync_ && !scene_.ChangesPending(); }
    enum class Event { kEnter, kStay, kLeave };

    // Brings the proxies up to date with the scene: the changed objects it queued and every
    // collider's design values.
    void Sync();
    void Replace(Collider& c);
    void Move(Collider& c);
    // Move for a collider whose object only moved since it was last placed (a told move).
    void MoveTold(Collider& c);
    // Asks for what re-placing proxy p reads and writes.
    void Prefetch(uint32_t p) const;
    // Writes a proxy's new bounds wherever the pairs are found from.
    void Placed(uint32_t p, const physics::Aabb& box);
    bool Shape(Collider& c, physics::WorldShape& s);
    SceneObject* BodyOf(SceneObject& obj) const;
    void Remove(uint32_t p);
    void Touch(uint32_t p);
    Set& SetOf(const Proxy& p) { return (p.trigger ? triggers_ : solids_)[p.layer]; }
    int ResolveLayer(Collider& c);
    void FindPairs();
    // Lays the movers' bounds flat (moverLo_, moverHi_) and the box about them.
    void LayOut(const std::vector<uint32_t>& movers);
    template <class Emit>
    void Against(const std::vector<uint32_t>& movers, Set& set, Emit&& emit);
    void UpdateContacts();
    uint32_t NewContact(const Found& f);
    void FreeContact(uint32_t slot);
    void Link(uint32_t slot);
    void Unlink(uint32_t slot);
    void Unlist(uint32_t proxy, uint32_t at);
    void GatherStayers(uint64_t behaviours);
    void EndPairs();
    void Dispatch();
    bool Eligible(const Collider* c) const;
    void Deliver(Event kind, Collider& self, SceneObject* body, Collider& other);
    void Report(Event kind, Contact& c);
    void Forget(uint32_t proxy);
    void Drop(Collider& c);
    Collider::Design DesignOf(const Collider& c) const;
    bool Unchanged(const Collider& c) const;
    void Warn(const std::string& key, const std::string& message);

    Scene& scene_;
    physics::LayerTable layers_;
    std::vector<Proxy> proxies_;
    std::vector<physics::Aabb> boxes_;  // by proxy
    std::vector<uint32_t> freeProxies_;
    std::vector<uint8_t> touched_;     // by proxy: placed, changed or removed since the last step's pairs
    std::vector<uint32_t> moved_;      // proxies with `touched_` set
    std::vector<uint32_t> freeLater_;  // removed this step; freed once the pairs are found
    Set triggers_[physics::LayerTable::kMaxLayers];
    Set solids_[physics::LayerTable::kMaxLayers];
    std::vector<Scene::Changed> changed_;
    // Colliders whose objects only moved, told so since the last step (SetLocalPosition); placed
    // before the scene's queue, which sees any later change of theirs.
    std::vector<Handle<Collider>> told_;
    bool stepping_ = false;               // within FixedStep
    uint32_t look_ = 0;                   // counts Sync calls
    uint64_t editsSeen_ = 0;              // the count of watched edits at the last compare of design values
    uint32_t layersSeen_ = 0;             // and the layer table's version then
    std::vector<Handle<Collider>> redo_;  // to place again at the next look
    std::vector<uint32_t> movers_[2][physics::LayerTable::kMaxLayers];  // moved proxies by kind, layer
    physics::PairGrid grid_;
    std::vector<uint32_t> setItems_;
    std::vector<float> moverLo_[3], moverHi_[3];         // the movers' bounds laid flat, for a small set
    physics::Aabb moversBox_;                            // and the box about them all
    const std::vector<uint32_t>* moversLaid_ = nullptr;  // the movers laid flat, in round moversLaidAt_
    uint64_t pairsRound_ = 0, moversLaidAt_ = 0;
    std::vector<Found> fresh_;  // pairs with a touched side found this step, sorted

    std::vector<Contact> contacts_;
    std::vector<uint32_t> freeContacts_;
    std::vector<std::vector<uint32_t>> byProxy_;  // held contacts of each proxy
    size_t heldCount_ = 0;
    std::vector<uint32_t> touchedContacts_;  // this step's contacts with a touched side, in id order
    std::vector<uint32_t> leaving_;          // contacts that left this step, freed at the next
    std::vector<uint32_t> entering_;         // in id order
    std::vector<Stayer> stayers_, nextStayers_, mergedStayers_;  // in id order
    uint64_t stayersAt_ = kStale;  // the behaviour list version they were gathered at
    uint32_t step_ = 0;
    size_t gone_ = 0;           // held contacts marked gone
    uint64_t editsAtSync_ = 0;  // the count of watched edits when the proxies were last brought up to date

    std::unordered_set<std::string> warned_;  // messages already printed, by key
};

}  // namespace netful
