#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace netful {

class Behaviour;
class Scene;
class SceneObject;

// Owns every running routine's frame and resumes them when their wait is over. Waits go into a
// timing wheel keyed on game time (ticks of 1/512 s, then spans of 1024 ticks, then a far list),
// so a frame looks only at the ticks it passed and the routines due in them, however many sleep;
// the buckets keep their room, so a wait allocates nothing once they have grown.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Scene& scene) : scene_(scene) {}
    ~RoutineScheduler() { DestroyAll(); }

    RoutineId Start(Behaviour* owner, Routine routine, std::initializer_list<SceneObject*> actsOn);
    void Schedule(Routine::Handle h, float seconds);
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
        Behaviour* owner = nullptr;
        uint32_t generation = 1;
        bool live = false;
        bool killPending = false;
        std::vector<Handle<SceneObject>> actsOn;
    };
    struct Entry {
        double wake;
        int64_t readyFrame;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
    };
    static constexpr double kTicksPerSecond = 512;
    static constexpr int64_t kWheel = 1024;  // buckets per level
    static bool Before(const Entry& a, const Entry& b);
    static bool Later(const Entry& a, const Entry& b);
    static int64_t TickOf(double t) { return static_cast<int64_t>(std::floor(t * kTicksPerSecond)); }
    void Insert(const Entry& e);
    void Cascade(int64_t span);
    void Rebase(int64_t target);
    void Resume(uint32_t slot);
    void Free(uint32_t slot);
    bool ActsOnGone(const Slot& s) const;

    Scene& scene_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> ticks_[kWheel];  // the next kWheel ticks after done_
    std::vector<Entry> spans_[kWheel];  // later ticks, by span of kWheel ticks
    std::vector<Entry> far_;            // past the spans, a heap on wake time
    std::vector<Entry> due_;
    int64_t done_ = -1;  // ticks up to this one are empty
    size_t waiting_ = 0;
    std::vector<uint32_t> watching_;  // slots with objects to watch
    uint64_t seq_ = 0;
    size_t live_ = 0;
    int64_t running_ = -1;  // slot being resumed now
};

}  // namespace netful
