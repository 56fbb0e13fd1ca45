#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

namespace netful {

// Waits end when game time reaches the wake time within this tolerance, so that summed frame
// times (1/60 s each) that land a hair under the target do not cost a whole extra frame.
static constexpr double kWakeTolerance = 1e-6;
// How many routines ahead of the one resumed a frame is fetched.
static constexpr size_t kAhead = 20;

RoutineScheduler::RoutineScheduler(Scene& scene) : time_(scene.GetTime()) {}

RoutineScheduler::Chunk* RoutineScheduler::FreshChunk() {
    if (!freeChunks_) {
        chunks_.push_back(std::make_unique<Chunk>());
        freeChunks_ = chunks_.back().get();
    }
    Chunk* c = freeChunks_;
    freeChunks_ = c->next;
    c->next = nullptr;
    c->count = 0;
    return c;
}

void RoutineScheduler::GiveBack(Chunk* head, Chunk* tail) {
    // Last in, first out: the next wait writes into the chunk just read.
    tail->next = freeChunks_;
    freeChunks_ = head;
}

RoutineScheduler::Chunk* RoutineScheduler::Close(const Bucket& b) {
    Chunk* tail = ChunkOf(b.end);
    tail->count = static_cast<uint32_t>(b.end - tail->entries);
    tail->next = nullptr;
    return tail;
}

inline RoutineScheduler::Entry& RoutineScheduler::Append(Bucket& b, double wake, bool fresh) {
    Entry* e = b.end;
    if (!e) [[unlikely]] {
        b.head = FreshChunk();
        e = b.head->entries;
    } else {
        if (wake < b.lastWake || (!fresh && wake == b.lastWake)) b.sorted = false;
        if (Full(e)) [[unlikely]] {
            Chunk* c = ChunkOf(e);
            c->count = Chunk::kEntries;
            c->next = FreshChunk();
            e = c->next->entries;
        }
    }
    b.end = e + 1;
    b.lastWake = wake;
    ++b.size;
    return *e;
}

template <class Take>
void RoutineScheduler::Drain(Bucket& b, Take&& take) {
    if (!b.end) return;
    Chunk* tail = Close(b);
    for (Chunk* c = b.head; c; c = c->next)
        for (uint32_t i = 0; i < c->count; ++i) take(c->entries[i]);
    GiveBack(b.head, tail);
    b = Bucket{};
}

inline bool RoutineScheduler::Key(const Entry& e, Keyed& out) const {
    if (liveGeneration_[e.slot] != e.generation) return false;
    const Routine::promise_type& p = Routine::Handle::from_address(e.frame).promise();
    out = Keyed{p.wake, p.seq, e};
    return true;
}

void RoutineScheduler::Insert(double wake, uint64_t seq, const Entry& e, bool fresh) {
    // Never behind the ticks already done: an entry for the past is due at the next look.
    const int64_t tick = std::max(TickOf(wake), done_ + 1);
    ++waiting_;
    if (tick - (done_ + 1) >= kWheel) [[unlikely]] {
        InsertLater(Keyed{wake, seq, e}, tick);
        return;
    }
    Append(ticks_[static_cast<uint64_t>(tick) % kWheel], wake, fresh) = e;
}

void RoutineScheduler::InsertLater(const Keyed& k, int64_t tick) {
    if ((tick / kWheel) - ((done_ + 1) / kWheel) < kWheel) {
        spans_[(tick / kWheel) % kWheel].push_back(k);
    } else {
        far_.push_back(k);
        std::push_heap(far_.begin(), far_.end(), Later);
    }
}

void RoutineScheduler::Cascade(int64_t span) {
    // Called when the wheel reaches the first tick of `span`: its entries move down to the ticks.
    std::vector<Keyed>& bucket = spans_[span % kWheel];
    size_t keep = 0;
    for (const Keyed& k : bucket) {
        if (std::max(TickOf(k.wake), done_ + 1) / kWheel == span) {
            --waiting_;
            Insert(k);
        } else {
            bucket[keep++] = k;
        }
    }
    bucket.resize(keep);
    // The far list is a heap on wake time: only what comes within reach is looked at.
    while (!far_.empty() && TickOf(far_.front().wake) / kWheel - span < kWheel) {
        Keyed k = far_.front();
        std::pop_heap(far_.begin(), far_.end(), Later);
        far_.pop_back();
        --waiting_;
        Insert(k);
    }
}

void RoutineScheduler::Rebase(int64_t target) {
    // A jump of many ticks at once: gather every entry and lay them out again from the target.
    // The waits of routines that ended are dropped here.
    due_.clear();
    for (int64_t i = 0; i < kWheel; ++i) {
        Drain(ticks_[i], [&](const Entry& e) {
            Keyed k;
            if (Key(e, k)) due_.push_back(k);
        });
        due_.insert(due_.end(), spans_[i].begin(), spans_[i].end());
        spans_[i].clear();
    }
    due_.insert(due_.end(), far_.begin(), far_.end());
    far_.clear();
    waiting_ = 0;
    done_ = target - 1;
    for (const Keyed& k : due_) Insert(k);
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
        liveGeneration_.push_back(0);
    }
    Slot& s = slots_[slot];
    s.h = h;
    s.live = true;
    s.actsOn.clear();
    for (SceneObject* o : actsOn)
        if (o) s.actsOn.emplace_back(o);
    if (!s.actsOn.empty()) watching_.push_back(slot);
    liveGeneration_[slot] = s.generation;
    Routine::promise_type& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.slot = slot;
    p.generation = s.generation;
    p.watched = !s.actsOn.empty();
    ++live_;
    RoutineId id{slot, s.generation};
    Resume(slot, h);
    // One started on a behaviour already destroyed takes its first step and no more: a routine
    // never outlives its behaviour, so a resume need not ask.
    if (!owner->Alive()) Free(slot);
    return id;
}

void RoutineScheduler::Schedule(Routine::Handle h, float seconds) {
    Routine::promise_type& p = h.promise();
    const Time& t = time_;
    // A wait from data may be anything: no length below zero (or NaN) waits past the next frame,
    // and none over a lifetime is kept as given, since a tick must fit its integer.
    constexpr float kLongestWait = 1e9f;  // seconds: some thirty years
    const double wake = t.time + std::min(std::max(0.0f, seconds), kLongestWait);
    const uint64_t seq = seq_++;
    p.wake = wake;
    p.seq = seq;
    p.waiting = true;
    // The common case, written out: the tick is near and its last chunk has room. Anything else
    // goes the general way, as a tail call, so this path saves no registers.
    const double x = wake * kTicksPerSecond;
    int64_t tick = static_cast<int64_t>(x);
    tick = std::max(tick, done_ + 1);
    Bucket& b = ticks_[static_cast<uint64_t>(tick) % kWheel];
    Entry* e = b.end;
    if (x < 0 || tick - (done_ + 1) >= kWheel || !e || Full(e)) [[unlikely]]
        return Insert(wake, seq, Entry{h.address(), p.slot, p.generation}, true);
    if (wake < b.lastWake) b.sorted = false;
    b.end = e + 1;
    b.lastWake = wake;
    ++b.size;
    ++waiting_;
    e->frame = h.address();
    e->slot = p.slot;
    e->generation = p.generation;
}

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Schedule(h, seconds);
}

inline void RoutineScheduler::Resume(uint32_t slot, Routine::Handle h) {
    Routine::promise_type& p = h.promise();
    if (p.owner->Resting()) p.owner->Wake();
    p.waiting = false;
    h.resume();
    if (h.done() || p.killPending) [[unlikely]]
        Release(slot);
}

void RoutineScheduler::Free(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    // A live routine not waiting is running: it stopped itself, or one it started (or one that
    // one started) stopped it. Its frame goes once its step returns.
    if (!s.h.promise().waiting) {
        s.h.promise().killPending = true;
        return;
    }
    Release(slot);
}

void RoutineScheduler::Release(uint32_t slot) {
    Slot& s = slots_[slot];
    Routine::Handle h = s.h;
    s.live = false;
    s.h = nullptr;
    s.actsOn.clear();
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    liveGeneration_[slot] = 0;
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

inline void RoutineScheduler::Ahead(const Entry& e) const {
    // The routines' frames lie apart in memory, each over two cache lines: they are asked for a
    // few routines ahead.
    const char* frame = static_cast<const char*>(e.frame);
    __builtin_prefetch(frame);
    __builtin_prefetch(frame + 64);
    __builtin_prefetch(&liveGeneration_[e.slot]);
}

void RoutineScheduler::RunDue() {
    if (waiting_ == 0) return;
    const Time& t = time_;
    const double now = t.time + kWakeTolerance;
    const int64_t target = TickOf(now);
    if (target - done_ > 2 * kWheel) Rebase(target);
    // Take what is due out of the ticks passed, each tick's in wake order: the ticks follow each
    // other in time, so all of it is then earliest wake first, and in the order the waits began at
    // equal wakes. Every wait in a tick before the target is due, and its chunks are taken whole;
    // the target's may hold waits for later in it.
    chains_.clear();
    due_.clear();
    for (int64_t tick = done_ + 1; tick <= target; ++tick) {
        if (tick % kWheel == 0) {
            done_ = tick - 1;
            Cascade(tick / kWheel);
        }
        Bucket& b = ticks_[static_cast<uint64_t>(tick) % kWheel];
        if (!b.end) continue;
        if (tick < target) {
            Close(b);
            chains_.push_back({b.head, b.sorted});
            waiting_ -= b.size;
            b = Bucket{};
            continue;
        }
        const bool sorted = b.sorted;
        const uint32_t size = b.size;
        kept_.clear();
        // Whether each is due is its frame's to say: the frames are asked for ahead.
        std::vector<Entry>& all = splitting_;
        all.clear();
        Drain(b, [&](const Entry& e) { all.push_back(e); });
        const size_t n = all.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) Ahead(all[i + kAhead]);
            Keyed k;
            if (Key(all[i], k)) (k.wake <= now ? due_ : kept_).push_back(k);
        }
        // Put back as they were: in wake order, and then in the order they began, if they came so.
        for (const Keyed& k : kept_) Append(b, k.wake, true) = k.e;
        if (!sorted) b.sorted = false;
        waiting_ -= size - kept_.size();
        if (!sorted) std::sort(due_.begin(), due_.end(), InWakeOrder{});
    }
    // Waits begun by the routines resumed here go into the wheel from the target on, for a later
    // frame, and never into what was taken out.
    done_ = target - 1;
    const uint64_t begunNow = frameSeq_;
    for (const Chain& chain : chains_) {
        if (!chain.sorted) {
            // Rare: waits filed again, or ties across frames a hair apart. Copied out with their
            // wakes and sorted.
            sorting_.clear();
            Chunk* c = chain.head;
            for (; c; c = c->next)
                for (uint32_t i = 0; i < c->count; ++i) {
                    Keyed k;
                    if (Key(c->entries[i], k)) sorting_.push_back(k);
                }
            for (c = chain.head; c->next;) c = c->next;
            GiveBack(chain.head, c);
            std::sort(sorting_.begin(), sorting_.end(), InWakeOrder{});
            ResumeAll(sorting_, begunNow);
            continue;
        }
        for (Chunk* c = chain.head; c;) {
            Chunk* next = c->next;
            // The chunks were written a while ago and lie anywhere in the pool.
            if (next)
                for (size_t line = 0; line < sizeof(Chunk); line += 64)
                    __builtin_prefetch(reinterpret_cast<const char*>(next) + line);
            const uint32_t n = c->count;
            for (uint32_t i = 0; i < n; ++i) {
                if (i + kAhead < n)
                    Ahead(c->entries[i + kAhead]);
                else if (next && i + kAhead - n < next->count)
                    Ahead(next->entries[i + kAhead - n]);
                Due(c->entries[i], begunNow);
            }
            GiveBack(c, c);  // read through: the waits begun next write into it
            c = next;
        }
    }
    chains_.clear();
    ResumeAll(due_, begunNow);
    due_.clear();
}

void RoutineScheduler::ResumeAll(const std::vector<Keyed>& list, uint64_t begunNow) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Ahead(list[i + kAhead].e);
        Due(list[i].e, begunNow);
    }
}

inline void RoutineScheduler::Due(const Entry& e, uint64_t begunNow) {
    if (liveGeneration_[e.slot] != e.generation) return;
    Routine::Handle h = Routine::Handle::from_address(e.frame);
    Routine::promise_type& p = h.promise();
    if (p.seq >= begunNow) {
        Insert(p.wake, p.seq, e, false);  // began waiting in this frame: the next one at the earliest
        return;
    }
    if (p.watched && ActsOnGone(slots_[e.slot])) {
        Free(e.slot);
        return;
    }
    Resume(e.slot, h);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id.slot < slots_.size() && slots_[id.slot].live && slots_[id.slot].generation == id.generation)
        Free(id.slot);
}

void RoutineScheduler::StopAllOf(Behaviour* owner) {
    // Taken out first: a stopped routine's locals are destroyed here, and one may start another
    // routine on the same behaviour, which must not grow the list being walked.
    std::vector<RoutineId> stopping;
    stopping.swap(owner->routines_);
    for (RoutineId id : stopping) Stop(id);
    if (owner->routines_.empty()) {
        stopping.clear();
        owner->routines_.swap(stopping);  // keeps its room for the next
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].live && !slots_[id.slot].h.promise().killPending &&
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
        Drain(ticks_[i], [](const Entry&) {});
        spans_[i].clear();
    }
    far_.clear();
    waiting_ = 0;
}

std::vector<RoutineScheduler::View> RoutineScheduler::Views() const {
    std::vector<View> out;
    for (const Slot& s : slots_) {
        if (!s.live) continue;
        const Routine::promise_type& p = s.h.promise();
        if (p.killPending) continue;
        out.push_back({p.owner, p.waiting, p.waiting ? p.wake : 0.0, p.waiting ? p.seq : 0});
    }
    return out;
}

}  // namespace netful
