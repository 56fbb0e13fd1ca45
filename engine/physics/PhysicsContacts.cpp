// The held contacts of the trigger physics: updated in place each step from the pairs found with
// a touched side, and turned into leave, enter and stay events for the behaviours.
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "platform/Behaviour.h"

namespace netful {

size_t PhysicsWorld::ContactCount() const {
    size_t n = 0;
    for (const Contact& c : contacts_) n += c.held && !c.gone;
    return n;
}

std::string PhysicsWorld::DescribeContacts() const {
    std::vector<uint32_t> held;
    for (uint32_t k = 0; k < contacts_.size(); ++k)
        if (contacts_[k].held && !contacts_[k].gone) held.push_back(k);
    std::sort(held.begin(), held.end(), [this](uint32_t x, uint32_t y) {
        return Sooner(contacts_[x].idA, contacts_[x].idB, contacts_[y].idA, contacts_[y].idB);
    });
    std::string out;
    auto path = [](const Handle<Collider>& c) { return c ? c->Object().Path() : std::string("(gone)"); };
    for (uint32_t k : held) out += "contact " + path(contacts_[k].a) + " " + path(contacts_[k].b) + "\n";
    return out;
}

void PhysicsWorld::Unlist(uint32_t proxy, uint32_t at) {
    std::vector<uint32_t>& list = byProxy_[proxy];
    const uint32_t last = list.back();
    list[at] = last;
    Contact& moved = contacts_[last];
    if (moved.pa == proxy)
        moved.atA = at;
    else
        moved.atB = at;
    list.pop_back();
}

void PhysicsWorld::Link(uint32_t slot) {
    Contact& c = contacts_[slot];
    if (byProxy_.size() < proxies_.size()) byProxy_.resize(proxies_.size());
    c.atA = static_cast<uint32_t>(byProxy_[c.pa].size());
    byProxy_[c.pa].push_back(slot);
    c.atB = static_cast<uint32_t>(byProxy_[c.pb].size());
    byProxy_[c.pb].push_back(slot);
    c.held = true;
}

void PhysicsWorld::Unlink(uint32_t slot) {
    Contact& c = contacts_[slot];
    if (!c.held) return;
    Unlist(c.pa, c.atA);
    Unlist(c.pb, contacts_[slot].atB);
    contacts_[slot].held = false;
}

uint32_t PhysicsWorld::NewContact(const Found& f) {
    uint32_t slot;
    if (!freeContacts_.empty()) {
        slot = freeContacts_.back();
        freeContacts_.pop_back();
    } else {
        slot = static_cast<uint32_t>(contacts_.size());
        contacts_.emplace_back();
    }
    Contact& c = contacts_[slot];
    const uint32_t generation = c.generation;
    c = Contact{};
    c.generation = generation;
    c.idA = f.idA;
    c.idB = f.idB;
    c.a = proxies_[f.a].collider;
    c.b = proxies_[f.b].collider;
    c.ca = proxies_[f.a].collider;
    c.cb = proxies_[f.b].collider;
    c.bodyA = proxies_[f.a].body;
    c.bodyB = proxies_[f.b].body;
    c.pa = f.a;
    c.pb = f.b;
    c.entered = true;
    Link(slot);
    return slot;
}

void PhysicsWorld::FreeContact(uint32_t slot) {
    Unlink(slot);
    const uint32_t generation = contacts_[slot].generation + 1;
    contacts_[slot] = Contact{};
    contacts_[slot].generation = generation;
    freeContacts_.push_back(slot);
}

void PhysicsWorld::UpdateContacts() {
    // Last step's leaves have been reported.
    for (uint32_t slot : leaving_) FreeContact(slot);
    leaving_.clear();
    for (uint32_t slot : entering_) contacts_[slot].entered = false;
    entering_.clear();
    touchedContacts_.clear();
    if (++step_ == 0) step_ = 1;
    // A contact neither of whose proxies was touched holds as it was: only the contacts of the
    // touched proxies are looked at. Each holds if its pair was found again.
    if (byProxy_.size() < proxies_.size()) byProxy_.resize(proxies_.size());
    size_t goneSeen = 0;
    for (uint32_t p : moved_)
        for (uint32_t slot : byProxy_[p]) {
            Contact& c = contacts_[slot];
            if (c.seen == step_) continue;
            c.seen = step_;
            goneSeen += c.gone;
            touchedContacts_.push_back(slot);
        }
    if (goneSeen < gone_)  // a gone contact whose proxies stood still: taken all the same
        for (uint32_t slot = 0; slot < contacts_.size(); ++slot) {
            Contact& c = contacts_[slot];
            if (!c.held || !c.gone || c.seen == step_) continue;
            c.seen = step_;
            touchedContacts_.push_back(slot);
        }
    std::sort(touchedContacts_.begin(), touchedContacts_.end(), [this](uint32_t x, uint32_t y) {
        return Sooner(contacts_[x].idA, contacts_[x].idB, contacts_[y].idA, contacts_[y].idB);
    });
    // New contacts, and those whose sides were placed afresh, have their stays looked at anew.
    std::vector<Stayer>& pending = nextStayers_;
    pending.clear();
    auto look = [&](uint32_t slot) {
        Contact& c = contacts_[slot];
        if (c.stays) return;
        c.stays = true;
        pending.push_back({c.idA, c.idB, slot, c.generation, c.ca, c.cb});
    };
    size_t i = 0, j = 0;
    while (i < touchedContacts_.size() || j < fresh_.size()) {
        const bool oldOnly =
            j == fresh_.size() || (i < touchedContacts_.size() &&
                                   Sooner(contacts_[touchedContacts_[i]].idA,
                                          contacts_[touchedContacts_[i]].idB, fresh_[j].idA, fresh_[j].idB));
        if (oldOnly) {
            const uint32_t slot = touchedContacts_[i++];
            if (contacts_[slot].gone) {
                FreeContact(slot);
            } else {
                Unlink(slot);
                leaving_.push_back(slot);
            }
            continue;
        }
        const Found& f = fresh_[j++];
        if (i < touchedContacts_.size() && contacts_[touchedContacts_[i]].idA == f.idA &&
            contacts_[touchedContacts_[i]].idB == f.idB) {
            const uint32_t slot = touchedContacts_[i++];
            if (contacts_[slot].gone) {
                // Forgotten, so found afresh.
                FreeContact(slot);
                const uint32_t fresh = NewContact(f);
                entering_.push_back(fresh);
                look(fresh);
                continue;
            }
            Contact& c = contacts_[slot];
            if (c.pa != f.a || c.pb != f.b) {
                Unlink(slot);
                c.pa = f.a;
                c.pb = f.b;
                c.ca = proxies_[f.a].collider;
                c.cb = proxies_[f.b].collider;
                Link(slot);
            }
            SceneObject* bodyA = proxies_[f.a].body;
            SceneObject* bodyB = proxies_[f.b].body;
            if (c.bodyA.Get() != bodyA) c.bodyA = bodyA;
            if (c.bodyB.Get() != bodyB) c.bodyB = bodyB;
            if (proxies_[f.a].stayersAt == kStale || proxies_[f.b].stayersAt == kStale) {
                c.takersAt = kStale;
                look(slot);
            }
            continue;
        }
        const uint32_t slot = NewContact(f);
        entering_.push_back(slot);
        look(slot);
    }
    gone_ = 0;
    // The stayers so far and the pending ones, both in id order, into one list.
    if (!pending.empty()) {
        // Into a kept list, swapped with the old: no allocation once the lists have grown.
        std::vector<Stayer>& merged = mergedStayers_;
        merged.clear();
        merged.reserve(stayers_.size() + pending.size());
        std::merge(stayers_.begin(), stayers_.end(), pending.begin(), pending.end(),
                   std::back_inserter(merged),
                   [](const Stayer& x, const Stayer& y) { return Sooner(x.idA, x.idB, y.idA, y.idB); });
        stayers_.swap(merged);
    }
}

void PhysicsWorld::GatherStayers(uint64_t behaviours) {
    if (stayersAt_ == behaviours) return;
    // Behaviours came or went: any held contact's stays may reach someone now.
    stayersAt_ = behaviours;
    stayers_.clear();
    for (uint32_t slot = 0; slot < contacts_.size(); ++slot) {
        Contact& c = contacts_[slot];
        c.stays = c.held;
        if (c.held) stayers_.push_back({c.idA, c.idB, slot, c.generation, c.ca, c.cb});
    }
    std::sort(stayers_.begin(), stayers_.end(),
              [](const Stayer& x, const Stayer& y) { return Sooner(x.idA, x.idB, y.idA, y.idB); });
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

bool PhysicsWorld::StaySlow(uint32_t p, Collider& other, uint64_t behaviours, bool settled) {
    const bool takes = DeliverStay(p, other, behaviours);
    Proxy& px = proxies_[p];
    px.quickAt = 0;
    if (takes && settled && Settled() && px.stayersAt == behaviours && px.stayers.size() == 1) {
        Behaviour* b = px.stayers[0].Get();
        if (b && b->IsActiveAndEnabled() && !(b->SkipMask() & Behaviour::kStay)) {
            px.quick = b;
            px.quickAt = look_;
        }
    }
    return takes;
}

bool PhysicsWorld::Unready(uint32_t p, uint64_t behaviours) {
    // Its behaviour does not take stays after all: found afresh, as DeliverStay would.
    proxies_[p].quickAt = 0;
    proxies_[p].stayersAt = kStale;
    return TakesStays(p, behaviours);
}

inline bool PhysicsWorld::Stay(uint32_t p, Collider& other, uint64_t behaviours, bool settled) {
    // Nothing that decides who takes a stay (a switch, a hide, show or destroy, a look at the
    // proxies) changed since its one stayer was found ready at this look: straight to it.
    if (settled && proxies_[p].quickAt == look_) {
        Behaviour* b = proxies_[p].quick;
        if (b->Resting()) b->Wake();
        b->OnTriggerStay(other);
        return !(b->SkipMask() & Behaviour::kStay) || Unready(p, behaviours);
    }
    return StaySlow(p, other, behaviours, settled);
}

void PhysicsWorld::Dispatch() {
    for (uint32_t slot : leaving_) Report(Event::kLeave, contacts_[slot]);
    // A callback may switch colliders off or destroy objects: an enter or stay whose colliders
    // are no longer in play is not reported (an unreported enter is forgotten, a stay turns into
    // a leave at the next step).
    for (uint32_t slot : entering_) {
        Contact& c = contacts_[slot];
        if (c.gone) continue;
        if (!Eligible(c.a.Get()) || !Eligible(c.b.Get())) {
            MarkGone(slot);
            // Tested again next step, as if found afresh.
            for (Collider* col : {c.a.Get(), c.b.Get()})
                if (col && col->proxy_ != kNone) Touch(col->proxy_);
            continue;
        }
        Report(Event::kEnter, contacts_[slot]);
    }
    const uint64_t behaviours = scene_.ComponentsVersion<Behaviour>();
    GatherStayers(behaviours);
    // In id order, the contacts whose stays may reach someone; one found to reach nobody (until
    // behaviours come or go, or a side is placed afresh) leaves the list.
    size_t kept = 0;
    const size_t n = stayers_.size();
    for (size_t k = 0; k < n; ++k) {
        // The contacts lie apart, and a stay's callback most likely reads the other collider:
        // ask for both a few stays ahead (two lines of each collider: its first fields may cross
        // into its second).
        if (k + 8 < n) {
            const Stayer& ahead = stayers_[k + 8];
            __builtin_prefetch(&contacts_[ahead.slot]);
            for (const uintptr_t at :
                 {reinterpret_cast<uintptr_t>(ahead.ca), reinterpret_cast<uintptr_t>(ahead.cb)}) {
                __builtin_prefetch(reinterpret_cast<const void*>(at));
                __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
            }
        }
        const Stayer st = stayers_[k];
        Contact& c = contacts_[st.slot];
        if (c.generation != st.generation || !c.held) continue;
        if (c.entered || c.gone) {
            if (kept != k) stayers_[kept] = st;
            ++kept;
            continue;
        }
        if (c.takersAt != behaviours) {
            // A side that takes none now takes none until behaviours come or go (or the proxy
            // is placed afresh, which looks again).
            const bool a = TakesStays(c.pa, behaviours);
            const bool b = TakesStays(c.pb, behaviours);
            c.takers = static_cast<uint8_t>(int(a) | (int(b) << 1));
            c.takersAt = behaviours;
        }
        if (!c.takers) {
            c.stays = false;
            continue;
        }
        if (kept != k) stayers_[kept] = st;
        ++kept;
        // Every held contact's colliders were in play when the proxies were brought up to date;
        // only a switch or a hide, show or destroy since (by this step's callbacks) needs a look.
        const bool settled = Settled();
        if (!settled && (!Eligible(c.ca) || !Eligible(c.cb))) continue;
        Collider& a = *c.ca;
        Collider& b = *c.cb;
        const uint32_t pa = c.pa, pb = c.pb;
        const bool toA = c.takers & 1, toB = c.takers & 2;
        // A side found to take none after all (its behaviours only now said so) is left out.
        if (toA && !Stay(pa, b, behaviours, settled)) contacts_[st.slot].takers &= static_cast<uint8_t>(~1u);
        if (toB && !Stay(pb, a, behaviours, settled && Settled()))
            contacts_[st.slot].takers &= static_cast<uint8_t>(~2u);
    }
    stayers_.resize(kept);
}

void PhysicsWorld::Forget(uint32_t proxy) {
    if (proxy == kNone || proxy >= byProxy_.size()) return;
    // Copied: a callback may destroy more, which comes back here.
    std::vector<uint32_t> list = byProxy_[proxy];
    std::sort(list.begin(), list.end(), [this](uint32_t x, uint32_t y) {
        return Sooner(contacts_[x].idA, contacts_[x].idB, contacts_[y].idA, contacts_[y].idB);
    });
    for (uint32_t slot : list) {
        if (contacts_[slot].gone) continue;
        MarkGone(slot);
        Contact copy = contacts_[slot];
        Report(Event::kLeave, copy);
    }
}

void PhysicsWorld::Drop(Collider& c) {
    const uint32_t p = c.proxy_;
    if (p != kNone) Remove(p);
    Forget(p);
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
