#pragma once
#include <cstdint>

namespace netful {

// Counts every change of a watched value anywhere in the process. A system that keeps copies of
// such values (the trigger physics, of every collider's design values) compares them all only
// after the count moved, instead of every step; one scene's edit makes the others look too,
// which costs a look, never an event.
struct WatchedEdits {
    static inline uint64_t count = 1;
};

// Counts every change of the interface's layout values (the rectangles' anchors, pivots, sizes and
// positions, the canvases' modes), kept apart from WatchedEdits so that a moving HUD does not make
// the physics and the draw list look again.
struct InterfaceEdits {
    static inline uint64_t count = 1;
    // Those of count made by a clone to its own new components: layout lays out whatever came
    // anyway, so these alone lay out nothing else.
    static inline uint64_t ofClones = 0;
};

// A value read like a plain one, whose changes are counted (see WatchedEdits). Assigning the value
// it already holds is no change.
template <class T, class Edits = WatchedEdits>
class Watched {
public:
    Watched() = default;
    Watched(const T& v) : v_(v) {}  // NOLINT: reads and writes like the plain value
    Watched(const Watched& o) : v_(o.v_) {}
    Watched& operator=(const Watched& o) { return *this = o.v_; }
    Watched& operator=(const T& v) {
        if (!(v_ == v)) {
            v_ = v;
            ++Edits::count;
        }
        return *this;
    }

    operator const T&() const { return v_; }  // NOLINT
    const T& get() const { return v_; }
    const T* operator->() const { return &v_; }
    // For the one keeper that notes its own writes its own way (the layout, of the rectangle it
    // just laid out): not counted.
    void SetUnwatched(const T& v) { v_ = v; }
    // For writers that go through a plain pointer (the design-field list): counted as a change.
    T* Edit() {
        ++Edits::count;
        return &v_;
    }

    template <class U>
    friend bool operator==(const Watched& a, const U& b) {
        return a.v_ == b;
    }

private:
    T v_{};
};

}  // namespace netful
