#pragma once
// Timed routines: member functions returning Routine that suspend with `co_await Wait(seconds)`.
// Start one with Behaviour::StartRoutine; its first step runs inside that call. A routine ends,
// with no further steps, when its behaviour is destroyed or when an object it acts on is
// destroyed; ending destroys its frame, so locals' destructors run.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/Coroutine.h"
#include "platform/RoutineFrames.h"

namespace netful {

class Behaviour;
class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        // The scheduler's bookkeeping, kept in the frame that a resume touches anyway.
        RoutineScheduler* scheduler = nullptr;
        Behaviour* owner = nullptr;
        double wake = 0;   // of the wait it is in
        uint64_t seq = 0;  // the order that wait began in
        uint32_t slot = 0;
        uint32_t generation = 0;   // of its slot
        bool waiting = false;      // on a wait, rather than running
        bool watched = false;      // it also ends with objects it acts on
        bool killPending = false;  // stopped from inside its own step
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(size_t bytes) { return routine_frames::Allocate(bytes); }
        static void operator delete(void* frame, size_t bytes) { routine_frames::Free(frame, bytes); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the frame over to the scheduler.
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Suspends the routine for `seconds` of game time; 0 resumes it in the next frame.
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a running routine so it can be stopped; reads as finished once it ended.
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

}  // namespace netful
