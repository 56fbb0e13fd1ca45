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
    int ia = layers_.Find(a), ib = layers_.Find(b);
    return ia >= 0 && ib >= 0 && layers_.Meet(ia, ib);
}

size_t PhysicsWorld::ContactCount() const {
    return static_cast<size_t>(
        std::count_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return !c.gone; }));
}

std::string PhysicsWorld::DescribeContacts() const {
    std::string out;
    auto path = [](const Handle<Collider>& c) { return c ? c->Object().Path() : std::string("(gone)"); };
    for (const Contact& c : contacts_) {
        if (c.gone) continue;
        out += "contact " + path(c.a) + " " + path(c.b) + "\n";
    }
    return out;
}

void PhysicsWorld::Warn(const std::string& key, const std::string& message) {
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
    bool same = d.placed && (d.enabled == c.enabled) && (d.trigger == c.isTrigger) &&
                (d.center.x == c.center->x) && (d.center.y == c.center->y) && (d.center.z == c.center->z) &&
                (d.layerTable == layers_.Version()) && (d.layerSize == c.layer->size());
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
    for (auto& h : redo_)
        if (Collider* c = h.Get()) Replace(*c);
    redo_.clear();
    changed_.clear();
    scene_.TakeChanged(changed_);
    for (const Scene::Changed& ch : changed_)
        for (const auto& comp : ch.object->Components())
            if (Collider* c = comp->As<Collider>(); c && c->Alive()) {
                if (ch.movedOnly)
                    Move(*c);
                else
                    Replace(*c);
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
            for (int line = 0; line < 3; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        Collider& c = *all[i];
        if (c.seenAt_ == look_) continue;  // placed afresh just now
        if (c.Alive() && !Unchanged(c)) Replace(c);
    }
}

SceneObject* PhysicsWorld::BodyOf(SceneObject& obj) const {
    for (SceneObject* o = &obj; o; o = o->Parent())
        if (o->GetComponent<Body>() || o->GetComponent<CharacterMover>()) return o;
    return nullptr;
}

namespace {
// One test for all six bounds: a branch per bound costs more than the bounds themselves.
bool Finite(const Aabb& box) {
    int finite = 1;
    for (int k = 0; k < 3; ++k)
        finite &= static_cast<int>(std::isfinite(box.min[k])) & static_cast<int>(std::isfinite(box.max[k]));
    return finite != 0;
}
}  // namespace

bool PhysicsWorld::Shape(Collider& c, WorldShape& s) {
    SceneObject& obj = c.Object();
    const Vec3 position = obj.Position();
    const Quat rotation = obj.Rotation();
    const Vec3 lossy = obj.LossyScale();
    Vec3 scale = glm::abs(lossy);
    s.center = c.center == Vec3(0) ? position : position + rotation * (lossy * c.center.get());
    switch (c.kind_) {
        case Collider::Kind::Sphere:
            s.type = WorldShape::kSphere;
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
            if (dir < 0 || dir > 2) {
                Warn("direction " + std::to_string(c.Id()),
                     "CapsuleCollider on '" + obj.Path() + "': direction " + std::to_string(dir) +
                         " is not 0 (X), 1 (Y) or 2 (Z); using 1 (Y) until it is fixed");
                dir = 1;
            }
            s.type = WorldShape::kCapsule;
            s.axis[0] = glm::mat3_cast(rotation)[dir];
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
    if (!Finite(physics::BoundsOf(s))) {
        Warn("finite " + std::to_string(c.Id()), "collider on '" + obj.Path() +
                                                     "' has a position or size that is not a finite "
                                                     "number; it takes part in nothing until it has one");
        return false;
    }
    return true;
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
    px.body = BodyOf(obj);
    const Aabb box = physics::BoundsOf(shape);
    boxes_[p] = box;
    Set& set = SetOf(px);
    for (int k = 0; k < 3; ++k) {
        set.lo[k][px.dense] = box.min[k];
        set.hi[k][px.dense] = box.max[k];
    }
    Touch(p);
}

void PhysicsWorld::Move(Collider& c) {
    // Only the placement changed: the rest of the proxy stands. The look at design values that
    // follows still sees any change of them (this does not mark the collider as looked at).
    if (c.proxy_ == kNone) {
        // Off for its design values, or placed where numbers are not finite: look at it whole.
        if (c.enabled && c.Object().ActiveInHierarchy() && !c.Object().Destroying()) Replace(c);
        return;
    }
    WorldShape shape;
    if (!Shape(c, shape)) {
        Replace(c);
        return;
    }
    const uint32_t p = c.proxy_;
    Proxy& px = proxies_[p];
    px.shape = shape;
    const Aabb box = physics::BoundsOf(shape);
    boxes_[p] = box;
    Set& set = SetOf(px);
    for (int k = 0; k < 3; ++k) {
        set.lo[k][px.dense] = box.min[k];
        set.hi[k][px.dense] = box.max[k];
    }
    Touch(p);
}

void PhysicsWorld::Remove(uint32_t p) {
    Proxy& px = proxies_[p];
    Set& set = SetOf(px);
    const uint32_t at = px.dense;
    const uint32_t last = static_cast<uint32_t>(set.size() - 1);
    if (at != last) {
        uint32_t moving = set.proxy[last];
        set.proxy[at] = moving;
        for (int k = 0; k < 3; ++k) {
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
    px.collider->proxy_ = kNone;
    px.live = false;
    px.collider = nullptr;
    Touch(p);
    // Freed once this step's pairs are found, so a kept pair never names a reused proxy.
    freeLater_.push_back(p);
}

void PhysicsWorld::Touch(uint32_t p) {
    if (proxies_[p].moved) return;
    proxies_[p].moved = true;
    moved_.push_back(p);
}

namespace {
constexpr size_t kChunk = 256;
constexpr size_t kFewMovers = 4;  // fewer: each mover scans the set
constexpr size_t kSmallSet = 32;  // no more in the set: each of it scans the movers

// Calls hit(i) for each box i in [0, n) of the flat bounds lo and hi that meets `b`, a chunk at
// a time. The tests of a chunk are one branch-free pass the compiler can vectorise (no gathering
// in it); a box meets few of the others, so a chunk is looked through only when it met something.
template <class Hit>
void Scan(const Aabb& b, const float* const lo[3], const float* const hi[3], size_t n, Hit&& hit) {
    int32_t meet[kChunk];  // as wide as the floats, so the tests vectorise without repacking
    for (size_t base = 0; base < n; base += kChunk) {
        const size_t count = std::min(n - base, kChunk);
        int32_t any = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = base + i;
            // Integer ands, so the six tests compile to no branches.
            int32_t met = int32_t(b.min.x <= hi[0][at]) & int32_t(lo[0][at] <= b.max.x) &
                          int32_t(b.min.y <= hi[1][at]) & int32_t(lo[1][at] <= b.max.y) &
                          int32_t(b.min.z <= hi[2][at]) & int32_t(lo[2][at] <= b.max.z);
            meet[i] = met;
            any |= met;
        }
        if (!any) continue;
        for (size_t i = 0; i < count; ++i)
            if (meet[i]) hit(base + i);
    }
}
}  // namespace

template <class Emit>
void PhysicsWorld::Against(const std::vector<uint32_t>& movers, const Set& set, Emit&& emit) {
    if (movers.empty() || set.size() == 0) return;
    const float* const setLo[3] = {set.lo[0].data(), set.lo[1].data(), set.lo[2].data()};
    const float* const setHi[3] = {set.hi[0].data(), set.hi[1].data(), set.hi[2].data()};
    if (movers.size() <= kFewMovers) {
        // Few movers (the net, the player): each against the whole set.
        for (uint32_t m : movers)
            Scan(boxes_[m], setLo, setHi, set.size(), [&](size_t i) { emit(m, set.proxy[i]); });
        return;
    }
    if (set.size() <= kSmallSet) {
        // Many movers against a handful (swimming fish against the sea's borders): each of the
        // handful against all the movers, laid out flat for it once.
        for (int k = 0; k < 3; ++k) {
            moverLo_[k].resize(movers.size());
            moverHi_[k].resize(movers.size());
        }
        for (size_t i = 0; i < movers.size(); ++i) {
            const Aabb& b = boxes_[movers[i]];
            for (int k = 0; k < 3; ++k) {
                moverLo_[k][i] = b.min[k];
                moverHi_[k][i] = b.max[k];
            }
        }
        const float* const lo[3] = {moverLo_[0].data(), moverLo_[1].data(), moverLo_[2].data()};
        const float* const hi[3] = {moverHi_[0].data(), moverHi_[1].data(), moverHi_[2].data()};
        for (size_t j = 0; j < set.size(); ++j) {
            const Aabb b{{setLo[0][j], setLo[1][j], setLo[2][j]}, {setHi[0][j], setHi[1][j], setHi[2][j]}};
            Scan(b, lo, hi, movers.size(), [&](size_t i) { emit(movers[i], set.proxy[j]); });
        }
        return;
    }
    // Many against many: a grid on the smaller side.
    grid_.Between(movers, set.proxy, boxes_, emit);
}

void PhysicsWorld::FindPairs() {
    // Pairs of two proxies that did not change stand as they were.
    kept_.clear();
    for (const Contact& c : contacts_)
        if (!c.gone && !proxies_[c.pa].moved && !proxies_[c.pb].moved)
            kept_.push_back({c.idA, c.idB, c.pa, c.pb});

    fresh_.clear();
    for (auto& byLayer : movers_)
        for (auto& list : byLayer) list.clear();
    for (uint32_t p : moved_)
        if (proxies_[p].live) movers_[proxies_[p].trigger][proxies_[p].layer].push_back(p);
    // A pair of two movers is met from both sides; the lower proxy keeps it.
    auto emit = [this](uint32_t self, uint32_t other) {
        if (self == other || (proxies_[other].moved && other < self)) return;
        const Proxy& a = proxies_[self];
        const Proxy& b = proxies_[other];
        if (a.Owner() == b.Owner() || !physics::Overlap(a.shape, b.shape)) return;
        if (a.id < b.id)
            fresh_.push_back({a.id, b.id, self, other});
        else
            fresh_.push_back({b.id, a.id, other, self});
    };
    // Every pair needs a trigger: moved triggers against everything, moved solids against triggers.
    const int n = layers_.Count();
    for (int a = 0; a < n; ++a) {
        const auto& movingTriggers = movers_[1][a];
        const auto& movingSolids = movers_[0][a];
        if (movingTriggers.empty() && movingSolids.empty()) continue;
        for (int b = 0; b < n; ++b) {
            if (!layers_.Meet(a, b)) continue;
            Against(movingTriggers, triggers_[b], emit);
            Against(movingTriggers, solids_[b], emit);
            Against(movingSolids, triggers_[b], emit);
        }
    }
    auto before = [](const Found& p, const Found& q) {
        return p.idA < q.idA || (p.idA == q.idA && p.idB < q.idB);
    };
    std::sort(fresh_.begin(), fresh_.end(), before);
    found_.clear();
    std::merge(kept_.begin(), kept_.end(), fresh_.begin(), fresh_.end(), std::back_inserter(found_), before);

    for (uint32_t p : moved_) proxies_[p].moved = false;
    moved_.clear();
    for (uint32_t p : freeLater_) freeProxies_.push_back(p);
    freeLater_.clear();
}

void PhysicsWorld::Diff() {
    next_.clear();
    leaving_.clear();
    entering_.clear();
    staying_.clear();
    size_t i = 0, j = 0;
    auto before = [](uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) {
        return a1 < a2 || (a1 == a2 && b1 < b2);
    };
    while (i < contacts_.size() || j < found_.size()) {
        if (i < contacts_.size() && contacts_[i].gone) {
            ++i;
            continue;
        }
        bool takeOld =
            j == found_.size() || (i < contacts_.size() &&
                                   before(contacts_[i].idA, contacts_[i].idB, found_[j].idA, found_[j].idB));
        if (takeOld) {
            leaving_.push_back(std::move(contacts_[i++]));
            continue;
        }
        const Found& f = found_[j++];
        SceneObject* bodyA = proxies_[f.a].body;
        SceneObject* bodyB = proxies_[f.b].body;
        bool same = i < contacts_.size() && contacts_[i].idA == f.idA && contacts_[i].idB == f.idB;
        if (same) {
            Contact c = std::move(contacts_[i++]);
            c.pa = f.a;
            c.pb = f.b;
            if (c.bodyA.Get() != bodyA || c.bodyB.Get() != bodyB) c.quietAt = c.loudAt = kLoud;
            if (c.bodyA.Get() != bodyA) c.bodyA = bodyA;
            if (c.bodyB.Get() != bodyB) c.bodyB = bodyB;
            staying_.push_back(static_cast<uint32_t>(next_.size()));
            next_.push_back(std::move(c));
        } else {
            entering_.push_back(static_cast<uint32_t>(next_.size()));
            next_.push_back(Contact{f.idA, f.idB, f.a, f.b, proxies_[f.a].collider, proxies_[f.b].collider,
                                    bodyA, bodyB});
        }
    }
    contacts_.swap(next_);
    byColliderValid_ = false;
}

bool PhysicsWorld::Eligible(const Collider* c) const {
    return c && c->enabled && !c->Object().Destroying() && c->Object().ActiveInHierarchy();
}

void PhysicsWorld::Deliver(Event kind, Collider& self, SceneObject* body, Collider& other) {
    auto call = [&](SceneObject& obj) {
        // The list may grow during a call; components added now wait for the next event.
        const size_t n = obj.Components().size();
        for (size_t i = 0; i < n && i < obj.Components().size(); ++i) {
            Behaviour* b = obj.Components()[i]->As<Behaviour>();
            if (!b || !b->IsActiveAndEnabled()) continue;
            if (b->Resting() && (kind != Event::kStay || !(b->SkipMask() & Behaviour::kStay))) b->Wake();
            if (kind == Event::kEnter)
                b->OnTriggerEnter(other);
            else if (kind == Event::kLeave)
                b->OnTriggerLeave(other);
            else if (!(b->SkipMask() & Behaviour::kStay))
                b->OnTriggerStay(other);
        }
    };
    SceneObject& own = self.Object();
    call(own);
    if (body && body != &own && body->Alive()) call(*body);
}

void PhysicsWorld::Report(Event kind, Contact& c) {
    Collider* a = c.a.Get();
    Collider* b = c.b.Get();
    if (!a || !b) return;
    Deliver(kind, *a, c.bodyA.Get(), *b);
    Deliver(kind, *b, c.bodyB.Get(), *a);
}

void PhysicsWorld::Dispatch() {
    for (auto& c : leaving_) Report(Event::kLeave, c);
    leaving_.clear();
    // A callback may switch colliders off or destroy objects: an enter or stay whose colliders
    // are no longer in play is not reported (an unreported enter is forgotten, a stay turns into
    // a leave at the next step).
    for (uint32_t k : entering_) {
        if (!Eligible(contacts_[k].a.Get()) || !Eligible(contacts_[k].b.Get())) {
            contacts_[k].gone = true;
            // Tested again next step, as if found afresh.
            for (Collider* c : {contacts_[k].a.Get(), contacts_[k].b.Get()})
                if (c && c->proxy_ != kNone) Touch(c->proxy_);
            continue;
        }
        Report(Event::kEnter, contacts_[k]);
    }
    const uint64_t behaviours = scene_.ComponentsVersion<Behaviour>();
    for (uint32_t k : staying_) {
        Contact& c = contacts_[k];
        if (c.gone || c.quietAt == behaviours || !Eligible(c.a.Get()) || !Eligible(c.b.Get())) continue;
        Report(Event::kStay, c);
        if (k >= contacts_.size() || contacts_[k].gone || contacts_[k].loudAt == behaviours) continue;
        if (NobodyStays(contacts_[k]))
            contacts_[k].quietAt = behaviours;
        else
            contacts_[k].loudAt = behaviours;
    }
}

bool PhysicsWorld::NobodyStays(const Contact& c) const {
    const Collider* a = c.a.Get();
    const Collider* b = c.b.Get();
    if (!a || !b) return false;
    for (const SceneObject* o : {&a->Object(), c.bodyA.Get(), &b->Object(), c.bodyB.Get()}) {
        if (!o) continue;
        for (const auto& comp : o->Components())
            if (const Behaviour* beh = comp->As<Behaviour>(); beh && !(beh->SkipMask() & Behaviour::kStay))
                return false;
    }
    return true;
}

void PhysicsWorld::FixedStep(Scene&, float) {
    Sync();
    FindPairs();
    Diff();
    Dispatch();
}

void PhysicsWorld::Forget(Collider& c) {
    if (!byColliderValid_) {
        byCollider_.clear();
        for (size_t k = 0; k < contacts_.size(); ++k) {
            if (contacts_[k].gone) continue;
            byCollider_[contacts_[k].idA].push_back(static_cast<uint32_t>(k));
            byCollider_[contacts_[k].idB].push_back(static_cast<uint32_t>(k));
        }
        byColliderValid_ = true;
    }
    auto it = byCollider_.find(c.Id());
    if (it == byCollider_.end()) return;
    std::vector<uint32_t> list = it->second;
    for (uint32_t k : list) {
        if (contacts_[k].gone) continue;
        contacts_[k].gone = true;
        // Copied: a callback may destroy more, which comes back here.
        Contact copy = contacts_[k];
        Report(Event::kLeave, copy);
    }
}

void PhysicsWorld::Drop(Collider& c) {
    if (c.proxy_ != kNone) Remove(c.proxy_);
    Forget(c);
}

void PhysicsWorld::OnDestroying(SceneObject& obj) {
    std::vector<Handle<Collider>> colliders;
    for (const auto& comp : obj.Components())
        if (Collider* c = comp->As<Collider>(); c && c->Alive()) colliders.emplace_back(c);
    for (auto& h : colliders)
        if (Collider* c = h.Get()) Drop(*c);
}

void PhysicsWorld::OnDestroyingComponent(Component& comp) {
    if (Collider* c = comp.As<Collider>()) {
        Drop(*c);
    } else if (comp.As<Body>()) {
        // The colliders it gathered belong to another body (or none) from now on.
        std::vector<SceneObject*> tree{&comp.Object()};
        for (size_t i = 0; i < tree.size(); ++i) {
            for (auto* ch : tree[i]->Children()) tree.push_back(ch);
            for (const auto& k : tree[i]->Components())
                if (Collider* c = k->As<Collider>(); c && c->Alive()) redo_.emplace_back(c);
        }
    }
}

}  // namespace netful
