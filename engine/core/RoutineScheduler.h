#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace netful {

class Behaviour;
class Scene;
class SceneObject;

// Owns every running routine's frame and resumes them when their wait is over. Waits go into a
// timing wheel keyed on game time (ticks of 1/512 s, then spans of 1024 ticks, then a far list),
// so a frame looks only at the ticks it passed and the routines due in them, however many sleep.
// A wait is a small entry naming the frame; what else a resume needs (its owner, when it may
// wake) sits in the frame's promise, so a resume touches the entry, its frame and its owner. The
// buckets keep their room, so a wait allocates nothing once they have grown.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Scene& scene);
    ~RoutineScheduler() { DestroyAll(); }

    RoutineId Start(Behaviour* owner, Routine routine, std::initializer_list<SceneObject*> actsOn);
    void Schedule(Routine::Handle h, float seconds);
    // Called as each frame begins, before anything in it can begin a wait.
    void FrameBegins() { frameSeq_ = seq_; }
    // Resumes every routine whose wait is over (not those that began waiting in this frame).
    void RunDue();
    void Stop(RoutineId id);
    void StopAllOf(Behaviour* owner);
    bool IsRunning(RoutineId id) const;
    // Ends routines that act on an object destroyed since the last call.
    void EndOrphans();
    void DestroyAll();
    size_t LiveCount() const { return live_; }
    // A live routine as the state dump shows it: its owner, and the game second it waits for.
    struct View {
        const Behaviour* owner;
        bool waiting;  // false while it runs (or waits on something other than time)
        double wake;
        uint64_t seq;  // the order its wait began in, which breaks ties of equal wakes
    };
    // Every live routine, in slot order.
    std::vector<View> Views() const;

private:
    struct Slot {
        Routine::Handle h;
        uint32_t generation = 1;
        bool live = false;
        std::vector<Handle<SceneObject>> actsOn;
    };
    // A wait as the wheel keeps it: its frame, and the slot and generation that tell whether the
    // routine still lives. When it wakes and the order it began in are the frame's (its promise's
    // wake and seq), read when the frame is, so four waits share a cache line.
    struct Entry {
        void* frame;
        uint32_t slot;
        uint32_t generation;
    };
    // A wait with its wake and order beside it, for the lists that sort or look at them apart
    // from the frames: a due tick's, the spans', the far list's.
    struct Keyed {
        double wake;
        uint64_t seq;
        Entry e;
    };
    // Waits are kept in chunks of one pool. A tick's chunks go back to it as soon as the tick is
    // done, and the waits begun in that frame take them again: the memory a frame writes is what it
    // has just read, rather than the room each of 1024 buckets would keep for its busiest turn.
    // A chunk lies on a boundary of its own size, so where a bucket's next wait goes also says
    // which chunk that is and whether it is full.
    static constexpr size_t kChunkBytes = 1024;
    struct alignas(kChunkBytes) Chunk {
        static constexpr uint32_t kEntries = (kChunkBytes - 16) / sizeof(Entry);
        Entry entries[kEntries];
        Chunk* next = nullptr;
        uint32_t count = 0;  // written once it is no longer a bucket's last chunk
    };
    // One tick's waits, in the order they were added, and whether that was wake order (the due
    // waits of a bucket that was not are sorted). Filing a wait reads and writes only this and
    // the line its entry goes on.
    struct Bucket {
        Entry* end = nullptr;  // where the next wait goes, in the last chunk; null while empty
        Chunk* head = nullptr;
        double lastWake = 0;  // of the entry added last
        uint32_t size = 0;
        bool sorted = true;
    };
    // A due tick's chunks, taken out of the wheel whole.
    struct Chain {
        Chunk* head;
        bool sorted;
    };
    static Chunk* ChunkOf(const Entry* end) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(end) & ~(kChunkBytes - 1));
    }
    static bool Full(const Entry* end) {
        return (reinterpret_cast<uintptr_t>(end) & (kChunkBytes - 1)) == Chunk::kEntries * sizeof(Entry);
    }
    static constexpr double kTicksPerSecond = 512;
    static constexpr int64_t kWheel = 1024;  // buckets per level
    static bool Before(const Keyed& a, const Keyed& b) {
        return a.wake < b.wake || (a.wake == b.wake && a.seq < b.seq);
    }
    static bool Later(const Keyed& a, const Keyed& b) { return Before(b, a); }
    // Before as a type, so that a sort inlines it.
    struct InWakeOrder {
        bool operator()(const Keyed& a, const Keyed& b) const { return Before(a, b); }
    };
    static int64_t TickOf(double t) {
        // Floor, without a call into the library; game time is never negative, so that case
        // rarely comes.
        const double x = t * kTicksPerSecond;
        const auto i = static_cast<int64_t>(x);
        return x >= 0 || x == static_cast<double>(i) ? i : i - 1;
    }
    // Files a wait. A fresh wait began after every other (its seq is the highest), so at an equal
    // wake it still comes in order; an entry filed again may not.
    void Insert(double wake, uint64_t seq, const Entry& e, bool fresh);
    void Insert(const Keyed& k) { Insert(k.wake, k.seq, k.e, false); }
    void InsertLater(const Keyed& k, int64_t tick);
    // The live wait's wake and order, from its frame; false for a routine that has ended.
    bool Key(const Entry& e, Keyed& out) const;
    // Room for the next wait of the bucket, noting whether it comes in wake order.
    Entry& Append(Bucket& b, double wake, bool fresh);
    Chunk* FreshChunk();
    void GiveBack(Chunk* head, Chunk* tail);
    // Writes the count of the bucket's last chunk and ends its list there; that chunk.
    static Chunk* Close(const Bucket& b);
    // Hands every entry of the bucket to `take`, in order, and gives its chunks back to the pool.
    template <class Take>
    void Drain(Bucket& b, Take&& take);
    // Resumes (or ends, or files again) the routine of a wait taken out of the wheel.
    void Due(const Entry& e, uint64_t begunNow);
    void ResumeAll(const std::vector<Keyed>& list, uint64_t begunNow);
    void Ahead(const Entry& e) const;
    void Cascade(int64_t span);
    void Rebase(int64_t target);
    void Resume(uint32_t slot, Routine::Handle h);
    // Ends the routine, or marks it to end once its step returns if it is running.
    void Free(uint32_t slot);
    // Ends a routine not running now.
    void Release(uint32_t slot);
    bool ActsOnGone(const Slot& s) const;

    const Time& time_;  // the scene's clock, read by every wait
    std::vector<Slot> slots_;
    // Per slot, the generation while it is live and 0 once it is free: an entry whose generation
    // differs is a wait of a routine already ended.
    std::vector<uint32_t> liveGeneration_;
    std::vector<uint32_t> freeSlots_;
    Bucket ticks_[kWheel];              // the next kWheel ticks after done_
    std::vector<Keyed> spans_[kWheel];  // later ticks, by span of kWheel ticks
    std::vector<Keyed> far_;            // past the spans, a heap on wake time
    std::vector<Chain> chains_;         // the due ticks before the last
    std::vector<Keyed> due_;            // the last tick's due waits
    std::vector<Keyed> sorting_;        // a chain's that came out of wake order
    std::vector<Keyed> kept_;           // the last tick's waits for later in it
    std::vector<Entry> splitting_;      // the last tick's waits, before they are split
    std::vector<std::unique_ptr<Chunk>> chunks_;
    Chunk* freeChunks_ = nullptr;
    int64_t done_ = -1;  // ticks up to this one are empty
    size_t waiting_ = 0;
    std::vector<uint32_t> watching_;  // slots with objects to watch
    uint64_t seq_ = 0;
    uint64_t frameSeq_ = 0;  // the first wait begun in this frame: from it on, none may end in it
    size_t live_ = 0;
};

}  // namespace netful
