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
    c.layerIndex_ = layers_.Find(c.layer);
    if (c.layerIndex_ < 0)
        Warn("layer " + c.layer, "collider on '" + c.Object().Path() + "': layer '" + c.layer +
                                     "' is not one of the scene's layers (" + layers_.List() +
                                     "); it takes part in nothing until it names one of them");
    return c.layerIndex_;
}

void PhysicsWorld::Place(Scene& scene) {
    proxies_.clear();
    boxes_.clear();
    for (int l = 0; l < physics::LayerTable::kMaxLayers; ++l) {
        triggers_[l].clear();
        solids_[l].clear();
    }
    for (SceneObject* root : scene.Roots()) Visit(*root, nullptr, nullptr);
    placedValid_ = true;
}

const PhysicsWorld::RoleSlot& PhysicsWorld::SlotOf(Component& c) {
    const std::type_info* type = &typeid(c);
    RoleSlot& slot = roles_[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) {
        Role role = dynamic_cast<Collider*>(&c) ? Role::kCollider
                    : dynamic_cast<Body*>(&c)   ? Role::kBody
                                                : Role::kOther;
        slot = {type, role, dynamic_cast<Behaviour*>(&c) != nullptr};
    }
    return slot;
}

Behaviour* PhysicsWorld::AsBehaviour(Component& c) {
    // Behaviour derives from Component once and not virtually, so a checked type casts statically.
    return SlotOf(c).behaviour ? static_cast<Behaviour*>(&c) : nullptr;
}

void PhysicsWorld::Visit(SceneObject& obj, const Transform* parent, SceneObject* body) {
    // Hidden objects and everything under them have their colliders off. (Objects in the tree are
    // alive: the scene unlinks them before they go.)
    if (!obj.ActiveSelf() || obj.Destroying()) return;
    Transform t{obj.LocalPosition(), obj.LocalRotation(), obj.LocalScale()};
    if (parent) {
        t.position = parent->position + parent->rotation * (parent->scale * t.position);
        t.rotation = parent->rotation * t.rotation;
        t.scale = parent->scale * t.scale;
    }

    size_t first = proxies_.size();
    bool isBody = false;
    for (const auto& comp : obj.Components()) {
        Role role = RoleOf(*comp);
        if (role == Role::kOther || (checkAlive_ && !comp->Alive())) continue;
        if (role == Role::kBody) {
            isBody = true;
            continue;
        }
        auto* c = static_cast<Collider*>(comp.get());
        if (c->kind_ == Collider::Kind::Mover) isBody = true;
        if (c->enabled) AddProxy(*c, obj, t);
    }
    if (isBody) body = &obj;
    for (size_t i = first; i < proxies_.size(); ++i) proxies_[i].body = body;
    for (SceneObject* child : obj.Children()) Visit(*child, &t, body);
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

void PhysicsWorld::AddProxy(Collider& c, SceneObject& obj, const Transform& t) {
    int layer = ResolveLayer(c);
    if (layer < 0) return;
    // Filled in place: the vectors are the hot path of every step.
    auto index = static_cast<uint32_t>(proxies_.size());
    Proxy& p = proxies_.emplace_back();
    p.collider = &c;
    p.object = &obj;
    p.body = nullptr;
    p.id = c.Id();
    p.layer = layer;
    p.trigger = c.isTrigger;
    WorldShape& s = p.shape;
    Vec3 scale = glm::abs(t.scale);
    s.center = c.center == Vec3(0) ? t.position : t.position + t.rotation * (t.scale * c.center);
    switch (c.kind_) {
        case Collider::Kind::Sphere:
            s.type = WorldShape::kSphere;
            s.radius =
                std::abs(static_cast<SphereCollider&>(c).radius) * std::max({scale.x, scale.y, scale.z});
            break;
        case Collider::Kind::Box: {
            s.type = WorldShape::kBox;
            glm::mat3 m = glm::mat3_cast(t.rotation);
            for (int i = 0; i < 3; ++i) s.axis[i] = m[i];
            s.half = glm::abs(static_cast<BoxCollider&>(c).size) * scale * 0.5f;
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
            s.axis[0] = glm::mat3_cast(t.rotation)[dir];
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
    const Aabb box = physics::BoundsOf(s);
    if (!Finite(box)) {
        Warn("finite " + std::to_string(c.Id()), "collider on '" + obj.Path() +
                                                     "' has a position or size that is not a finite "
                                                     "number; it takes part in nothing until it has one");
        proxies_.pop_back();
        return;
    }
    boxes_.push_back(box);
    (c.isTrigger ? triggers_ : solids_)[layer].push_back(index);
}

void PhysicsWorld::FindPairs() {
    found_.clear();
    auto emit = [this](uint32_t i, uint32_t j) {
        const Proxy& a = proxies_[i];
        const Proxy& b = proxies_[j];
        if (a.Owner() == b.Owner() || !physics::Overlap(a.shape, b.shape)) return;
        if (a.id < b.id)
            found_.push_back({a.id, b.id, i, j});
        else
            found_.push_back({b.id, a.id, j, i});
    };
    // Every pair needs a trigger: triggers against everything, then solids against triggers.
    const int n = layers_.Count();
    for (int a = 0; a < n; ++a)
        for (int b = a; b < n; ++b) {
            if (!layers_.Meet(a, b)) continue;
            if (a == b) {
                grid_.Within(triggers_[a], boxes_, emit);
                grid_.Between(triggers_[a], solids_[a], boxes_, emit);
            } else {
                grid_.Between(triggers_[a], triggers_[b], boxes_, emit);
                grid_.Between(triggers_[a], solids_[b], boxes_, emit);
                grid_.Between(solids_[a], triggers_[b], boxes_, emit);
            }
        }
    std::sort(found_.begin(), found_.end(), [](const Found& p, const Found& q) {
        return p.idA < q.idA || (p.idA == q.idA && p.idB < q.idB);
    });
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
            if (c.bodyA.Get() != bodyA) c.bodyA = bodyA;
            if (c.bodyB.Get() != bodyB) c.bodyB = bodyB;
            staying_.push_back(static_cast<uint32_t>(next_.size()));
            next_.push_back(std::move(c));
        } else {
            entering_.push_back(static_cast<uint32_t>(next_.size()));
            next_.push_back(
                Contact{f.idA, f.idB, proxies_[f.a].collider, proxies_[f.b].collider, bodyA, bodyB});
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
            Behaviour* b = AsBehaviour(*obj.Components()[i]);
            if (!b || !b->IsActiveAndEnabled()) continue;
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
            continue;
        }
        Report(Event::kEnter, contacts_[k]);
    }
    for (uint32_t k : staying_) {
        if (contacts_[k].gone || !Eligible(contacts_[k].a.Get()) || !Eligible(contacts_[k].b.Get())) continue;
        Report(Event::kStay, contacts_[k]);
    }
}

void PhysicsWorld::FixedStep(Scene& scene, float) {
    Place(scene);
    FindPairs();
    Diff();
    Dispatch();
    // The callbacks may have shown, hidden or moved colliders; a mover looks again.
    placedValid_ = false;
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

void PhysicsWorld::OnDestroying(SceneObject& obj) {
    placedValid_ = false;
    checkAlive_ = true;
    std::vector<Collider*> colliders;
    for (const auto& comp : obj.Components())
        if (RoleOf(*comp) == Role::kCollider && comp->Alive())
            colliders.push_back(static_cast<Collider*>(comp.get()));
    for (Collider* c : colliders) Forget(*c);
}

void PhysicsWorld::OnDestroyingComponent(Component& comp) {
    placedValid_ = false;
    checkAlive_ = true;
    if (RoleOf(comp) == Role::kCollider) Forget(static_cast<Collider&>(comp));
}

}  // namespace netful
