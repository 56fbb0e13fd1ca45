#pragma once
// Where routine frames live: pools by size, 64 bytes a step, each frame on cache lines of its own.
// A frame freed is the next of its size given out, and frames made one after another lie side
// by side rather than among whatever else the heap holds, so a frame's resume reads the fewest
// lines, and those the pass before it read. Pool memory is kept for the life of the program,
// ready for the next routines; a frame too large for the pools goes to the heap.
#include <cstddef>

namespace netful::routine_frames {

constexpr size_t kStep = 64;
constexpr size_t kClasses = 8;  // frames of up to 512 bytes

struct FreeFrame {
    FreeFrame* next;
};

// Each thread keeps its own free frames, so a scene on one thread takes no lock of another's.
inline thread_local FreeFrame* tFree[kClasses] = {};

// Carves fresh frames of class `c` and returns one.
void* Refill(size_t c);

#if defined(__SANITIZE_ADDRESS__)
#define NETFUL_POOLED_FRAMES 0  // the sanitizer sees each frame's life only through the heap
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NETFUL_POOLED_FRAMES 0
#endif
#endif
#ifndef NETFUL_POOLED_FRAMES
#define NETFUL_POOLED_FRAMES 1
#endif

inline void* Allocate(size_t bytes) {
    if (!NETFUL_POOLED_FRAMES || bytes > kStep * kClasses || bytes == 0) return ::operator new(bytes);
    const size_t c = (bytes - 1) / kStep;
    FreeFrame* f = tFree[c];
    if (!f) [[unlikely]]
        return Refill(c);
    tFree[c] = f->next;
    return f;
}

inline void Free(void* frame, size_t bytes) {
    if (!NETFUL_POOLED_FRAMES || bytes > kStep * kClasses || bytes == 0) {
        ::operator delete(frame);
        return;
    }
    const size_t c = (bytes - 1) / kStep;
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = tFree[c];
    tFree[c] = f;
}

}  // namespace netful::routine_frames
