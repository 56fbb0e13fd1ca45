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
    if (a.wake != b.wake) return a.wake > b.wake;
    return a.seq > b.seq;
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
    heap_.push_back(
        Entry{t.time + std::max(0.0f, seconds), t.frameCount + 1, seq_++, slot, slots_[slot].generation});
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void RoutineScheduler::Resume(uint32_t slot) {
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
    const Time& t = scene_.GetTime();
    // Entries pushed while this loop runs carry readyFrame = frameCount + 1 and are skipped.
    std::vector<Entry> deferred;
    while (!heap_.empty()) {
        Entry e = heap_.front();
        if (e.wake > t.time + kWakeTolerance) break;
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        heap_.pop_back();
        if (e.slot >= slots_.size()) continue;
        Slot& s = slots_[e.slot];
        if (!s.live || s.generation != e.generation) continue;
        if (e.readyFrame > t.frameCount) {
            deferred.push_back(e);
            continue;
        }
        if (!s.owner->Alive() || ActsOnGone(s)) {
            Free(e.slot);
            continue;
        }
        Resume(e.slot);
    }
    for (auto& e : deferred) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), Later);
    }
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
    heap_.clear();
}

}  // namespace netful
