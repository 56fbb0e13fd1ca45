#pragma once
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
// binary heap of plain entries, so a wait allocates nothing once the heap has grown.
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
    static bool Later(const Entry& a, const Entry& b);
    void Resume(uint32_t slot);
    void Free(uint32_t slot);
    bool ActsOnGone(const Slot& s) const;

    Scene& scene_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> heap_;
    std::vector<uint32_t> watching_;  // slots with objects to watch
    uint64_t seq_ = 0;
    size_t live_ = 0;
    int64_t running_ = -1;  // slot being resumed now
};

}  // namespace netful
