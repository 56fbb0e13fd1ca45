// The held contacts of the trigger physics: updated in place each step from the pairs found with
// a touched side, and turned into leave, enter and stay events for the behaviours.
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "platform/Behaviour.h"

namespace netful {

size_t PhysicsWorld::ContactCount() const {
    size_t n = 0;
    for (const Held& h : held_) n += !contacts_[h.slot].gone;
    return n;
}

std::string PhysicsWorld::DescribeContacts() const {
    std::string out;
    auto path = [](const Handle<Collider>& c) { return c ? c->Object().Path() : std::string("(gone)"); };
    for (const Held& h : held_) {
        const Contact& c = contacts_[h.slot];
        if (c.gone) continue;
        out += "contact " + path(c.a) + " " + path(c.b) + "\n";
    }
    return out;
}

uint32_t PhysicsWorld::NewContact(const Found& f) {
    uint32_t slot;
    if (!freeContacts_.empty()) {
        slot = freeContacts_.back();
        freeContacts_.pop_back();
    } else {
        slot = static_cast<uint32_t>(contacts_.size());
        contacts_.emplace_back();
        goneAt_.push_back(0);
    }
    Contact& c = contacts_[slot];
    c.idA = f.idA;
    c.idB = f.idB;
    c.a = proxies_[f.a].collider;
    c.b = proxies_[f.b].collider;
    c.bodyA = proxies_[f.a].body;
    c.bodyB = proxies_[f.b].body;
    c.gone = false;
    goneAt_[slot] = 0;
    return slot;
}

void PhysicsWorld::FreeContact(uint32_t slot) {
    contacts_[slot] = Contact{};
    goneAt_[slot] = 0;
    freeContacts_.push_back(slot);
}

void PhysicsWorld::UpdateContacts() {
    // Last step's leaves have been reported.
    for (uint32_t slot : leaving_) FreeContact(slot);
    leaving_.clear();
    entering_.clear();
    nextHeld_.clear();
    // A contact neither of whose proxies was touched holds as it was; one with a touched side
    // holds only if its pair was found again. Both lists are in id order: one merge.
    const bool anyGone = gone_ > 0;
    size_t i = 0, j = 0;
    auto enter = [&](const Found& f) {
        entering_.push_back(static_cast<uint32_t>(nextHeld_.size()));
        nextHeld_.push_back({f.idA, f.idB, NewContact(f), f.a, f.b, true, 0, kStale, proxies_[f.a].collider,
                             proxies_[f.b].collider});
    };
    while (i < held_.size() || j < fresh_.size()) {
        if (j == fresh_.size() ||
            (i < held_.size() && (held_[i].idA < fresh_[j].idA ||
                                  (held_[i].idA == fresh_[j].idA && held_[i].idB < fresh_[j].idB)))) {
            Held h = held_[i++];
            if (anyGone && Gone(h.slot)) {
                FreeContact(h.slot);
            } else if (touched_[h.pa] | touched_[h.pb]) {
                leaving_.push_back(h.slot);
            } else {
                h.entered = false;
                nextHeld_.push_back(h);
            }
            continue;
        }
        const Found& f = fresh_[j++];
        if (i < held_.size() && held_[i].idA == f.idA && held_[i].idB == f.idB) {
            Held h = held_[i++];
            Contact& c = contacts_[h.slot];
            if (Gone(h.slot)) {
                // Forgotten, so found afresh.
                FreeContact(h.slot);
                enter(f);
                continue;
            }
            SceneObject* bodyA = proxies_[f.a].body;
            SceneObject* bodyB = proxies_[f.b].body;
            if (c.bodyA.Get() != bodyA) c.bodyA = bodyA;
            if (c.bodyB.Get() != bodyB) c.bodyB = bodyB;
            nextHeld_.push_back({f.idA, f.idB, h.slot, f.a, f.b, false, 0, kStale, proxies_[f.a].collider,
                                 proxies_[f.b].collider});
            continue;
        }
        enter(f);
    }
    gone_ = 0;
    held_.swap(nextHeld_);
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
            if (b->Resting()) b->Wake();
            if (kind == Event::kEnter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerLeave(other);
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

bool PhysicsWorld::TakesStays(uint32_t p, uint64_t behaviours) {
    Proxy& px = proxies_[p];
    if (px.stayersAt == behaviours) return !px.stayers.empty();
    px.stayers.clear();
    px.stayersAt = behaviours;
    auto gather = [&px](SceneObject& obj) {
        for (const auto& comp : obj.Components())
            if (Behaviour* b = comp->As<Behaviour>(); b && !(b->SkipMask() & Behaviour::kStay))
                px.stayers.emplace_back(b);
    };
    gather(*px.object);
    if (px.body && px.body != px.object && px.body->Alive()) gather(*px.body);
    return !px.stayers.empty();
}

bool PhysicsWorld::DeliverStay(uint32_t p, Collider& other, uint64_t behaviours) {
    if (proxies_[p].stayersAt != behaviours && !TakesStays(p, behaviours)) return false;
    // Only these could take the stay: behaviours added since wait for the next event.
    const size_t n = proxies_[p].stayers.size();
    bool learned = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = proxies_[p].stayers[i].Get();
        if (!b || !b->IsActiveAndEnabled() || (b->SkipMask() & Behaviour::kStay)) continue;
        if (b->Resting()) b->Wake();
        b->OnTriggerStay(other);
        // One that does not override stays says so at its first; it is left out from then on.
        learned |= (b->SkipMask() & Behaviour::kStay) != 0;
    }
    if (learned) proxies_[p].stayersAt = kStale;
    return !learned || TakesStays(p, behaviours);
}

void PhysicsWorld::Dispatch() {
    for (uint32_t slot : leaving_) Report(Event::kLeave, contacts_[slot]);
    // A callback may switch colliders off or destroy objects: an enter or stay whose colliders
    // are no longer in play is not reported (an unreported enter is forgotten, a stay turns into
    // a leave at the next step).
    for (uint32_t k : entering_) {
        Contact& c = contacts_[held_[k].slot];
        if (c.gone) continue;
        if (!Eligible(c.a.Get()) || !Eligible(c.b.Get())) {
            MarkGone(held_[k].slot);
            // Tested again next step, as if found afresh.
            for (Collider* col : {c.a.Get(), c.b.Get()})
                if (col && col->proxy_ != kNone) Touch(col->proxy_);
            continue;
        }
        Report(Event::kEnter, c);
    }
    const uint64_t behaviours = scene_.ComponentsVersion<Behaviour>();
    for (size_t k = 0; k < held_.size(); ++k) {
        Held& h = held_[k];
        if (h.entered) continue;
        if (h.takersAt != behaviours) {
            // A side that takes none now takes none until behaviours come or go (or the proxy
            // is placed afresh, which finds the pair anew).
            if (!proxies_[h.pa].live || !proxies_[h.pb].live) continue;
            const bool a = TakesStays(h.pa, behaviours);
            const bool b = TakesStays(h.pb, behaviours);
            h.takers = static_cast<uint8_t>(int(a) | (int(b) << 1));
            h.takersAt = behaviours;
        }
        if (!h.takers) continue;
        const bool toA = h.takers & 1, toB = h.takers & 2;
        if (Gone(h.slot)) continue;  // a proxy removed since was dropped with its contacts
        Collider* a = h.a;
        Collider* b = h.b;
        // Every held contact's colliders were in play when the proxies were brought up to date;
        // only a switch or a hide, show or destroy since (by this step's callbacks) needs a look.
        const bool settled = WatchedEdits::count == editsAtSync_ && !scene_.ChangesPending();
        if (!settled && (!Eligible(a) || !Eligible(b))) continue;
        // A side found to take none after all (its behaviours only now said so) is left out.
        if (toA && !DeliverStay(h.pa, *b, behaviours)) h.takers &= static_cast<uint8_t>(~1u);
        if (toB && !DeliverStay(h.pb, *a, behaviours)) h.takers &= static_cast<uint8_t>(~2u);
    }
}

void PhysicsWorld::Forget(Collider& c) {
    if (!byColliderValid_) {
        byCollider_.clear();
        for (const Held& h : held_) {
            if (contacts_[h.slot].gone) continue;
            byCollider_[h.idA].push_back(h.slot);
            byCollider_[h.idB].push_back(h.slot);
        }
        byColliderValid_ = true;
    }
    auto it = byCollider_.find(c.Id());
    if (it == byCollider_.end()) return;
    std::vector<uint32_t> list = it->second;
    for (uint32_t slot : list) {
        if (Gone(slot)) continue;
        MarkGone(slot);
        // Copied: a callback may destroy more, which comes back here.
        Contact copy = contacts_[slot];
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
