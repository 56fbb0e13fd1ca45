#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

namespace netful {

// Waits end when game time reaches the wake time within this tolerance, so that summed frame
// times (1/60 s each) that land a hair under the target do not cost a whole extra frame.
static constexpr double kWakeTolerance = 1e-6;

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Schedule(h, seconds);
}

bool RoutineScheduler::Later(const Entry& a, const Entry& b) {
    return Before(b, a);
}

bool RoutineScheduler::Before(const Entry& a, const Entry& b) {
    if (a.wake != b.wake) return a.wake < b.wake;
    return a.seq < b.seq;
}

void RoutineScheduler::Insert(const Entry& e) {
    // Never behind the ticks already done: an entry for the past is due at the next look.
    int64_t tick = std::max(TickOf(e.wake), done_ + 1);
    if (tick - (done_ + 1) < kWheel) {
        ticks_[tick % kWheel].push_back(e);
    } else if ((tick / kWheel) - ((done_ + 1) / kWheel) < kWheel) {
        spans_[(tick / kWheel) % kWheel].push_back(e);
    } else {
        far_.push_back(e);
        std::push_heap(far_.begin(), far_.end(), Later);
    }
    ++waiting_;
}

void RoutineScheduler::Cascade(int64_t span) {
    // Called when the wheel reaches the first tick of `span`: its entries move down to the ticks.
    std::vector<Entry>& bucket = spans_[span % kWheel];
    size_t keep = 0;
    for (const Entry& e : bucket) {
        if (std::max(TickOf(e.wake), done_ + 1) / kWheel == span) {
            --waiting_;
            Insert(e);
        } else {
            bucket[keep++] = e;
        }
    }
    bucket.resize(keep);
    // The far list is a heap on wake time: only what comes within reach is looked at.
    while (!far_.empty() && TickOf(far_.front().wake) / kWheel - span < kWheel) {
        Entry e = far_.front();
        std::pop_heap(far_.begin(), far_.end(), Later);
        far_.pop_back();
        --waiting_;
        Insert(e);
    }
}

void RoutineScheduler::Rebase(int64_t target) {
    // A jump of many ticks at once: gather every entry and lay them out again from the target.
    due_.clear();
    for (auto* level : {ticks_, spans_})
        for (int64_t i = 0; i < kWheel; ++i) {
            due_.insert(due_.end(), level[i].begin(), level[i].end());
            level[i].clear();
        }
    due_.insert(due_.end(), far_.begin(), far_.end());
    far_.clear();
    waiting_ = 0;
    done_ = target - 1;
    for (const Entry& e : due_) Insert(e);
    due_.clear();
}

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine,
                                  std::initializer_list<SceneObject*> actsOn) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.h = h;
    s.owner = owner;
    s.live = true;
    s.killPending = false;
    s.actsOn.clear();
    for (SceneObject* o : actsOn)
        if (o) s.actsOn.emplace_back(o);
    if (!s.actsOn.empty()) watching_.push_back(slot);
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++live_;
    RoutineId id{slot, s.generation};
    Resume(slot);
    return id;
}

void RoutineScheduler::Schedule(Routine::Handle h, float seconds) {
    uint32_t slot = h.promise().slot;
    const Time& t = scene_.GetTime();
    Insert(Entry{t.time + std::max(0.0f, seconds), t.frameCount + 1, seq_++, slot, slots_[slot].generation});
}

void RoutineScheduler::Resume(uint32_t slot) {
    if (slots_[slot].owner->Resting()) slots_[slot].owner->Wake();
    running_ = slot;
    slots_[slot].h.resume();
    running_ = -1;
    Slot& s = slots_[slot];
    if (s.h.done() || s.killPending) Free(slot);
}

void RoutineScheduler::Free(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    if (static_cast<int64_t>(slot) == running_) {
        // Stopped from inside its own step: the frame goes once the step returns.
        s.killPending = true;
        return;
    }
    Routine::Handle h = s.h;
    s.live = false;
    s.h = nullptr;
    s.owner = nullptr;
    s.actsOn.clear();
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    freeSlots_.push_back(slot);
    --live_;
    // Destroying the frame runs its locals' destructors, which may start or stop routines.
    h.destroy();
}

bool RoutineScheduler::ActsOnGone(const Slot& s) const {
    for (auto& o : s.actsOn)
        if (!o || o->Destroying()) return true;
    return false;
}

void RoutineScheduler::RunDue() {
    if (waiting_ == 0) return;
    const Time& t = scene_.GetTime();
    const double now = t.time + kWakeTolerance;
    const int64_t target = TickOf(now);
    if (target - done_ > 2 * kWheel) Rebase(target);
    // Gather what is due in the ticks passed; the last tick may hold entries for later in it.
    due_.clear();
    for (int64_t tick = done_ + 1; tick <= target; ++tick) {
        if (tick % kWheel == 0) {
            done_ = tick - 1;
            Cascade(tick / kWheel);
        }
        std::vector<Entry>& bucket = ticks_[tick % kWheel];
        if (bucket.empty()) continue;
        size_t keep = 0;
        for (const Entry& e : bucket) {
            if (e.wake <= now)
                due_.push_back(e);
            else
                bucket[keep++] = e;
        }
        waiting_ -= bucket.size() - keep;
        bucket.resize(keep);
    }
    done_ = target - 1;
    // Earliest wake first, then in the order the waits began.
    if (!std::is_sorted(due_.begin(), due_.end(), Before)) std::sort(due_.begin(), due_.end(), Before);
    // Indexed and sized once: waits begun by the routines resumed here go into the wheel, for a
    // later frame, and never into this list.
    const size_t n = due_.size();
    for (size_t i = 0; i < n; ++i) {
        // The routines' slots and frames lie apart in memory: ask for them a few ahead.
        if (i + 8 < n && due_[i + 8].slot < slots_.size()) __builtin_prefetch(&slots_[due_[i + 8].slot]);
        if (i + 4 < n && due_[i + 4].slot < slots_.size())
            if (void* frame = slots_[due_[i + 4].slot].h.address()) __builtin_prefetch(frame);
        const Entry e = due_[i];
        if (e.slot >= slots_.size()) continue;
        Slot& s = slots_[e.slot];
        if (!s.live || s.generation != e.generation) continue;
        if (e.readyFrame > t.frameCount) {
            Insert(e);  // began waiting in this frame: the next one at the earliest
            continue;
        }
        if (!s.owner->Alive() || ActsOnGone(s)) {
            Free(e.slot);
            continue;
        }
        Resume(e.slot);
    }
    due_.clear();
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id.slot < slots_.size() && slots_[id.slot].live && slots_[id.slot].generation == id.generation)
        Free(id.slot);
}

void RoutineScheduler::StopAllOf(Behaviour* owner) {
    for (RoutineId id : owner->routines_) Stop(id);
    owner->routines_.clear();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].live && !slots_[id.slot].killPending &&
           slots_[id.slot].generation == id.generation;
}

void RoutineScheduler::EndOrphans() {
    std::vector<uint32_t> watching;
    watching.swap(watching_);
    for (uint32_t slot : watching) {
        Slot& s = slots_[slot];
        if (!s.live || s.actsOn.empty()) continue;
        if (ActsOnGone(s))
            Free(slot);
        else
            watching_.push_back(slot);
    }
}

void RoutineScheduler::DestroyAll() {
    for (uint32_t i = 0; i < slots_.size(); ++i) Free(i);
    for (int64_t i = 0; i < kWheel; ++i) {
        ticks_[i].clear();
        spans_[i].clear();
    }
    far_.clear();
    waiting_ = 0;
}

std::vector<RoutineScheduler::View> RoutineScheduler::Views() const {
    std::vector<const Entry*> waits(slots_.size(), nullptr);
    auto note = [&](const std::vector<Entry>& list) {
        for (const Entry& e : list)
            if (e.slot < slots_.size() && slots_[e.slot].generation == e.generation) waits[e.slot] = &e;
    };
    for (int64_t i = 0; i < kWheel; ++i) {
        note(ticks_[i]);
        note(spans_[i]);
    }
    note(far_);
    std::vector<View> out;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.live || s.killPending) continue;
        const Entry* e = waits[i];
        out.push_back({s.owner, e != nullptr, e ? e->wake : 0.0, e ? e->seq : 0});
    }
    return out;
}

}  // namespace netful
