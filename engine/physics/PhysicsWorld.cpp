#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Behaviour.h"
#include "platform/CharacterMover.h"

namespace netful {

using physics::Aabb;
using physics::WorldShape;

std::string PhysicsWorld::SetLayers(std::vector<std::string> names,
                                    std::vector<std::pair<std::string, std::string>> ignoredPairs) {
    return layers_.Set(std::move(names), ignoredPairs);
}

bool PhysicsWorld::LayersMeet(std::string_view a, std::string_view b) const {
    // An unknown name gives a negative index and meets nothing, not even itself.
    int ia = layers_.Find(a), ib = layers_.Find(b);
    return ia >= 0 && ib >= 0 && layers_.Meet(ia, ib);
}

void PhysicsWorld::Warn(const std::string& key, const std::string& message) {
    // The key decides, not the text: a second message under a used key stays silent for the life
    // of this world.
    if (warned_.insert(key).second) std::fprintf(stderr, "netful: %s\n", message.c_str());
}

namespace {
// Layer names are short: comparing them in place beats a call to memcmp, every collider every step.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

// The cached index holds only while both the table version and the collider's own name are the
// same. A failed lookup is not trusted as a cache, so a bad name is searched for again at each
// call; the warning is keyed by name, so ten colliders with one bad name print one line.
int PhysicsWorld::ResolveLayer(Collider& c) {
    if (c.layerTableVersion_ == layers_.Version() && c.layerIndex_ >= 0 &&
        SameName(layers_.Names()[static_cast<size_t>(c.layerIndex_)], c.layer))
        return c.layerIndex_;
    c.layerTableVersion_ = layers_.Version();
    c.layerIndex_ = layers_.Find(c.layer.get());
    if (c.layerIndex_ < 0)
        Warn("layer " + c.layer.get(), "collider on '" + c.Object().Path() + "': layer '" + c.layer.get() +
                                           "' is not one of the scene's layers (" + layers_.List() +
                                           "); it takes part in nothing until it names one of them");
    return c.layerIndex_;
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    scene.Watch<Collider>();
    scene.Watch<Body>();
}

namespace {
// Layer names are short: up to eight characters are the key itself, longer ones are hashed.
uint64_t LayerKey(const std::string& s) {
    uint64_t k = 0;
    if (s.size() <= sizeof k) {
        // The first character lands in the lowest byte: "ab" gives 0x6261. The cast to an unsigned
        // byte keeps a negative char from spreading its sign over the bytes above. Unchanged
        // compares the length as well as this key.
        for (size_t i = 0; i < s.size(); ++i) k |= uint64_t(static_cast<uint8_t>(s[i])) << (8 * i);
        return k;
    }
    k = 1469598103934665603ull;
    for (char ch : s) k = (k ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    return k;
}
}  // namespace

bool PhysicsWorld::Unchanged(const Collider& c) const {
    // Every collider every step: plain compares of what it was placed with.
    const Collider::Design& d = c.seen_;
    // A collider that was not placed yet, or a layer table set anew since, counts as changed. A
    // NaN in a compared number never equals itself, so such a collider is placed again at each
    // comparison.
    bool same = d.placed && (d.enabled == c.enabled) && (d.trigger == c.isTrigger) &&
                (d.center.x == c.center->x) && (d.center.y == c.center->y) && (d.center.z == c.center->z) &&
                (d.layerTable == layers_.Version()) && (d.layerSize == c.layer->size());
    // The key takes a walk over the name, so it comes after the plain compares have passed.
    if (!same || LayerKey(c.layer) != d.layerKey) return false;
    switch (c.kind_) {
        case Collider::Kind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            return (d.size.x == size.x) && (d.size.y == size.y) && (d.size.z == size.z);
        }
        case Collider::Kind::Sphere:
            return d.radius == static_cast<const SphereCollider&>(c).radius;
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            return (d.radius == cap.radius) && (d.height == cap.height) && (d.direction == cap.direction);
        }
        case Collider::Kind::Mover: {
            auto& m = static_cast<const CharacterMover&>(c);
            return (d.radius == m.radius) && (d.height == m.height);
        }
    }
    return false;
}

// Has to record each value that Unchanged compares for the collider's kind. A value compared there
// but not stored here would make the collider look changed at every comparison.
Collider::Design PhysicsWorld::DesignOf(const Collider& c) const {
    Collider::Design d;
    d.center = c.center;
    d.enabled = c.enabled;
    d.trigger = c.isTrigger;
    d.layerKey = LayerKey(c.layer);
    d.layerSize = static_cast<uint32_t>(c.layer->size());
    d.layerTable = layers_.Version();
    d.placed = true;
    switch (c.kind_) {
        case Collider::Kind::Box:
            d.size = static_cast<const BoxCollider&>(c).size;
            break;
        case Collider::Kind::Sphere:
            d.radius = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            d.radius = cap.radius;
            d.height = cap.height;
            d.direction = cap.direction;
            break;
        }
        case Collider::Kind::Mover: {
            auto& m = static_cast<const CharacterMover&>(c);
            d.radius = m.radius;
            d.height = m.height;
            break;
        }
    }
    return d;
}

void PhysicsWorld::Sync() {
    if (++look_ == 0) look_ = 1;
    editsAtSync_ = WatchedEdits::count;
    for (auto& h : redo_)
        if (Collider* c = h.Get()) Replace(*c);
    redo_.clear();
    for (const Handle<Collider>& h : told_)
        if (Collider* c = h.Get()) MoveTold(*c);
    told_.clear();
    changed_.clear();
    scene_.TakeChanged(changed_);
    for (size_t i = 0; i < changed_.size(); ++i) {
        // Each object's colliders and their proxies lie apart: ask for them a few objects ahead,
        // the collider first, then what its proxy's placing reads.
        if (i + 8 < changed_.size() && !changed_[i + 8].object->Components().empty()) {
            const char* ahead =
                reinterpret_cast<const char*>(changed_[i + 8].object->Components().front().get());
            for (int line = 0; line < 3; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        if (i + 4 < changed_.size() && !changed_[i + 4].object->Components().empty())
            if (Collider* c = changed_[i + 4].object->Components().front()->As<Collider>())
                Prefetch(c->proxy_);
        const Scene::Changed& ch = changed_[i];
        // Colliders are watched: once as many are found as the object has watched components,
        // the rest (a fish's record and movement) are not read.
        uint32_t left = ch.object->WatchedCount();
        for (const auto& comp : ch.object->Components()) {
            if (left == 0) break;
            if (Collider* c = comp->As<Collider>(); c && c->Alive()) {
                --left;
                if (ch.movedOnly)
                    Move(*c);
                else
                    Replace(*c);
            }
        }
    }
    // A change of a design value shows only by comparing, but every change is counted (the
    // values are Watched): with none anywhere since the last look, there is nothing to compare.
    if (WatchedEdits::count == editsSeen_ && layers_.Version() == layersSeen_) return;
    editsSeen_ = WatchedEdits::count;
    layersSeen_ = layers_.Version();
    ComponentList<Collider> all = scene_.ComponentsOf<Collider>();
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + 8 < all.size()) {
            // The colliders lie apart in memory: ask for the next ones while this one is read.
            const char* ahead = reinterpret_cast<const char*>(all[i + 8]);
            for (int line = 0; ahead && line < 3; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        if (!all[i]) continue;
        Collider& c = *all[i];
        if (c.seenAt_ == look_) continue;  // placed afresh just now
        if (c.Alive() && !Unchanged(c)) Replace(c);
    }
}

// The search starts at the object itself and the nearest match wins. With null the proxy's owner
// is its own object; FindPairs drops pairs with one owner, so colliders under the same body do not
// meet each other.
SceneObject* PhysicsWorld::BodyOf(SceneObject& obj) const {
    for (SceneObject* o = &obj; o; o = o->Parent())
        if (o->GetComponent<Body>() || o->GetComponent<CharacterMover>()) return o;
    return nullptr;
}

namespace {
// One test for all six bounds: a branch per bound costs more than the bounds themselves.
bool Finite(const Aabb& box) {
    // Infinities and NaN both fail, so one bad bound out of six is enough for false.
    int finite = 1;
    for (int k = 0; k < 3; ++k)
        finite &= static_cast<int>(std::isfinite(box.min[k])) & static_cast<int>(std::isfinite(box.max[k]));
    return finite != 0;
}
}  // namespace

// Fills s in world space from the object's placement and the collider's design values. On false s
// may be partly or wholly written and must not be used.
bool PhysicsWorld::Shape(Collider& c, WorldShape& s) {
    SceneObject& obj = c.Object();
    const Vec3 position = obj.Position();
    const Quat rotation = obj.Rotation();
    const Vec3 lossy = obj.LossyScale();
    Vec3 scale = glm::abs(lossy);
    // The offset takes the signed scale while sizes take its absolute value: with a scale of -2
    // along x, a centre at x = 1 lands at -2 before turning, yet a box is still scaled by 2.
    s.center = c.center == Vec3(0) ? position : position + rotation * (lossy * c.center.get());
    switch (c.kind_) {
        case Collider::Kind::Sphere:
            s.type = WorldShape::kSphere;
            // A sphere stays round under uneven scale by taking the largest: radius 0.5 with scale
            // (1, 3, 2) becomes 1.5.
            s.radius =
                std::abs(static_cast<SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
            break;
        case Collider::Kind::Box: {
            s.type = WorldShape::kBox;
            glm::mat3 m = glm::mat3_cast(rotation);
            for (int i = 0; i < 3; ++i) s.axis[i] = m[i];
            s.half = glm::abs(static_cast<BoxCollider&>(c).size.get()) * scale * 0.5f;
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int dir = cap.direction;
            // Checked before use because dir indexes both the rotation's columns and the scale.
            // The warning is keyed by collider, so each one with a bad direction is named.
            if (dir < 0 || dir > 2) {
                Warn("direction " + std::to_string(c.Id()),
                     "CapsuleCollider on '" + obj.Path() + "': direction " + std::to_string(dir) +
                         " is not 0 (X), 1 (Y) or 2 (Z); using 1 (Y) until it is fixed");
                dir = 1;
            }
            s.type = WorldShape::kCapsule;
            s.axis[0] = glm::mat3_cast(rotation)[dir];
            // The radius takes the larger scale of the two axes across the capsule, and half.x is
            // half the straight part without the round ends. With radius 0.5, height 4, direction
            // 1 and scale (1, 2, 3), the radius is 0.5 * 3 = 1.5 and half.x is 4 * 2 * 0.5 - 1.5 =
            // 2.5. A height below two radii clamps to 0, which leaves a sphere.
            s.radius = std::abs(cap.radius) * std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
            s.half.x = std::max(std::abs(cap.height) * scale[dir] * 0.5f - s.radius, 0.0f);
            break;
        }
        case Collider::Kind::Mover: {
            auto& m = static_cast<CharacterMover&>(c);
            s.type = WorldShape::kCapsule;
            s.axis[0] = Vec3(0, 1, 0);  // a mover stands upright whatever its object's turn
            s.radius = std::abs(m.radius) * std::max(scale.x, scale.z);
            s.half.x = std::max(std::abs(m.height) * scale.y * 0.5f - s.radius, 0.0f);
            break;
        }
    }
    // Testing the finished bounds catches a bad position, rotation, scale or size at once, and
    // also finite inputs whose product overflows.
    if (!Finite(physics::BoundsOf(s))) {
        Warn("finite " + std::to_string(c.Id()), "collider on '" + obj.Path() +
                                                     "' has a position or size that is not a finite "
                                                     "number; it takes part in nothing until it has one");
        return false;
    }
    return true;
}

void PhysicsWorld::Prefetch(uint32_t p) const {
    if (p == kNone) return;
    __builtin_prefetch(&proxies_[p]);
    __builtin_prefetch(&boxes_[p]);
    __builtin_prefetch(&touched_[p]);
}

// The one way new bounds get in: boxes_ is written at once, then either the grid or the flat
// arrays, and the proxy is marked for this step's pairs.
inline void PhysicsWorld::Placed(uint32_t p, const Aabb& box) {
    const Proxy& px = proxies_[p];
    boxes_[p] = box;
    Set& set = SetOf(px);
    if (set.grid.Built()) {
        // The sea's fish: six scattered writes per swimmer saved until a scan wants them.
        set.grid.Place(p, box);
        if (!set.allBehind) set.behind.push_back(p);
        // A proxy moving over several steps is listed once per step, so the list could grow
        // without end if no scan came. In a set of 600 with 50 movers a step, it reaches 600 after
        // 12 steps; from then on the flag stands for the whole set and nothing more is listed.
        if (set.behind.size() >= set.size()) {
            set.behind.clear();
            set.allBehind = true;
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            set.lo[k][px.dense] = box.min[k];
            set.hi[k][px.dense] = box.max[k];
        }
    }
    Touch(p);
}

// Must run before the flat bounds are read, as Against does ahead of its scans. A set without a
// grid has nothing behind and returns at once.
void PhysicsWorld::CatchUp(Set& set) {
    if (set.behind.empty() && !set.allBehind) return;
    auto write = [&](uint32_t i, const Aabb& box) {
        for (int k = 0; k < 3; ++k) {
            set.lo[k][i] = box.min[k];
            set.hi[k][i] = box.max[k];
        }
    };
    // From a quarter of the set upwards, one pass in order replaces the scattered writes: 150
    // listed out of 600 rewrites all 600.
    if (set.allBehind || set.behind.size() * 4 >= set.size()) {
        for (size_t i = 0; i < set.size(); ++i) write(static_cast<uint32_t>(i), boxes_[set.proxy[i]]);
    } else {
        for (uint32_t p : set.behind) {
            const Proxy& px = proxies_[p];
            // A listed proxy may have been removed since, or its slot reused in another set, where
            // its dense place would point at someone else's bounds here.
            if (px.live && &SetOf(px) == &set) write(px.dense, boxes_[p]);
        }
    }
    set.behind.clear();
    set.allBehind = false;
}

void PhysicsWorld::Replace(Collider& c) {
    c.seen_ = DesignOf(c);
    c.seenAt_ = look_;
    SceneObject& obj = c.Object();
    // Hidden objects, objects being destroyed and everything under them have their colliders off.
    int layer = -1;
    WorldShape shape;
    if (c.enabled && !obj.Destroying() && obj.ActiveInHierarchy()) layer = ResolveLayer(c);
    if (layer >= 0 && !Shape(c, shape)) layer = -1;
    uint32_t p = c.proxy_;
    if (p != kNone && (layer < 0 || proxies_[p].layer != layer || proxies_[p].trigger != c.isTrigger)) {
        Remove(p);
        p = kNone;
    }
    if (layer < 0) return;
    if (p == kNone) {
        if (!freeProxies_.empty()) {
            p = freeProxies_.back();
            freeProxies_.pop_back();
        } else {
            p = static_cast<uint32_t>(proxies_.size());
            proxies_.emplace_back();
            boxes_.emplace_back();
            touched_.push_back(0);
        }
        Proxy& np = proxies_[p];
        np.collider = &c;
        np.object = &obj;
        np.id = c.Id();
        np.layer = layer;
        np.trigger = c.isTrigger;
        np.live = true;
        Set& set = SetOf(np);
        np.dense = static_cast<uint32_t>(set.size());
        set.proxy.push_back(p);
        for (int k = 0; k < 3; ++k) {
            set.lo[k].push_back(0);
            set.hi[k].push_back(0);
        }
        c.proxy_ = p;
    }
    Proxy& px = proxies_[p];
    px.shape = shape;
    px.centred = shape.type == WorldShape::kSphere && c.center == Vec3(0);
    px.body = BodyOf(obj);
    px.stayersAt = kStale;
    Placed(p, physics::BoundsOf(shape));
}

void PhysicsWorld::Move(Collider& c) {
    // Only the placement changed: the rest of the proxy stands. The look at design values that
    // follows still sees any change of them (this does not mark the collider as looked at).
    if (c.proxy_ == kNone) {
        // Off for its design values, or placed where numbers are not finite: look at it whole.
        if (c.enabled && c.Object().ActiveInHierarchy() && !c.Object().Destroying()) Replace(c);
        return;
    }
    const uint32_t p = c.proxy_;
    if (c.kind_ == Collider::Kind::Sphere) {
        // Most movers are fish: a sphere's placement is its centre and radius, worked out in place
        // (the same numbers as Shape), the rest of its shape stands.
        SceneObject& obj = c.Object();
        const Vec3 position = obj.Position();
        const Quat rotation = obj.Rotation();
        const Vec3 lossy = obj.LossyScale();
        const Vec3 scale = glm::abs(lossy);
        const Vec3 center = c.center == Vec3(0) ? position : position + rotation * (lossy * c.center.get());
        const float radius =
            std::abs(static_cast<SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
        const Aabb box{center - Vec3(radius), center + Vec3(radius)};
        if (!Finite(box)) {
            Replace(c);  // which says why
            return;
        }
        Proxy& px = proxies_[p];
        px.shape.center = center;
        px.shape.radius = radius;
        px.centred = c.center == Vec3(0);
        Placed(p, box);
        return;
    }
    WorldShape shape;
    if (!Shape(c, shape)) {
        Replace(c);
        return;
    }
    proxies_[p].shape = shape;
    proxies_[p].centred = false;
    Placed(p, physics::BoundsOf(shape));
}

void PhysicsWorld::MoveTold(Collider& c) {
    // Its object's turn and scale are those it was last placed with (a turn or scale since would
    // have queued it), and so is its radius: a change of the sphere's radius or centre since is a
    // watched edit, which the step's look at design values sees and places it afresh for. The
    // centre is then the object's position, the same numbers Move works out, without reading the
    // collider's sizes or the object's turn and scale.
    const uint32_t p = c.proxy_;
    if (p == kNone || !proxies_[p].centred) return Move(c);
    Proxy& px = proxies_[p];
    const Vec3 center = c.Object().Position();
    const float radius = px.shape.radius;
    const Aabb box{center - Vec3(radius), center + Vec3(radius)};
    if (!Finite(box)) return Replace(c);  // which says why
    px.shape.center = center;
    Placed(p, box);
}

// Keeps the set dense by moving its last entry into the gap: taking 7 out of [7, 3, 9] leaves [9,
// 3], and the dense place of 9 becomes 0.
void PhysicsWorld::Remove(uint32_t p) {
    Proxy& px = proxies_[p];
    Set& set = SetOf(px);
    const uint32_t at = px.dense;
    const uint32_t last = static_cast<uint32_t>(set.size() - 1);
    if (at != last) {
        uint32_t moving = set.proxy[last];
        set.proxy[at] = moving;
        for (int k = 0; k < 3; ++k) {
            // With a grid these bounds may be out of date. That does no harm, as the moved proxy
            // is still listed as behind, or the whole set is, and CatchUp writes to its new place.
            set.lo[k][at] = set.lo[k][last];
            set.hi[k][at] = set.hi[k][last];
        }
        proxies_[moving].dense = at;
    }
    set.proxy.pop_back();
    for (int k = 0; k < 3; ++k) {
        set.lo[k].pop_back();
        set.hi[k].pop_back();
    }
    if (set.grid.Built()) set.grid.Take(p);
    // Has to come before the collider pointer is cleared. With no proxy number left, a later
    // Replace gives the collider a new proxy.
    px.collider->proxy_ = kNone;
    px.live = false;
    px.collider = nullptr;
    // Marked although it is no longer live: FindPairs passes over it as a mover, while the mark
    // still shows that its contacts need another look.
    Touch(p);
    // Freed once this step's pairs are found, so a kept pair never names a reused proxy.
    freeLater_.push_back(p);
}

void PhysicsWorld::SetLocalPosition(Collider& c, Vec3 local) {
    SceneObject& obj = c.Object();
    if (obj.WatchedCount() == 1 && c.proxy_ != kNone && c.Alive() && obj.SetLocalPositionUnqueued(local)) {
        // Re-placed now, while what the move wrote is at hand (the same numbers the step's
        // look would give): a trigger is read by nothing before the step. A solid one (which a
        // character mover slides along meanwhile), or one moved mid-step, at the step's look.
        if (stepping_ || !proxies_[c.proxy_].trigger)
            told_.emplace_back(&c);
        else
            MoveTold(c);
        return;
    }
    obj.SetLocalPosition(local);
}

void PhysicsWorld::Touch(uint32_t p) {
    // Keeps each proxy in moved_ once; listed twice, it would be a mover twice and its pairs would
    // be found twice.
    if (touched_[p]) return;
    touched_[p] = 1;
    moved_.push_back(p);
}

void PhysicsWorld::FixedStep(Scene&, float) {
    stepping_ = true;
    Sync();
    FindPairs();
    UpdateContacts();
    EndPairs();
    Dispatch();
    stepping_ = false;
}

}  // namespace netful
