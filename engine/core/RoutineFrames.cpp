#include "platform/RoutineFrames.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace netful::routine_frames {

namespace {
// Every slab carved, on any thread: kept, and reachable, for the life of the program.
struct Slabs {
    std::mutex lock;
    std::vector<std::unique_ptr<std::byte[]>> all;
};
Slabs& AllSlabs() {
    static Slabs* slabs = new Slabs;  // never destroyed: frames may be freed during exit
    return *slabs;
}
constexpr size_t kSlabBytes = 16384;
}  // namespace

void* Refill(size_t c) {
    const size_t size = (c + 1) * kStep;
    const size_t count = kSlabBytes / size;
    // One line more than the frames need, so the first can start on a line's edge.
    auto slab = std::make_unique<std::byte[]>(count * size + kStep);
    std::byte* base = slab.get();
    base += (kStep - reinterpret_cast<uintptr_t>(base) % kStep) % kStep;
    {
        Slabs& slabs = AllSlabs();
        std::lock_guard<std::mutex> hold(slabs.lock);
        slabs.all.push_back(std::move(slab));
    }
    // Handed out in address order: the first frame here, the rest listed from the second on.
    for (size_t i = count; i-- > 1;) {
        auto* f = reinterpret_cast<FreeFrame*>(base + i * size);
        f->next = tFree[c];
        tFree[c] = f;
    }
    return base;
}

}  // namespace netful::routine_frames
