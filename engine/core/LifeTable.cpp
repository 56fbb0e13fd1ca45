/*
 * Hands out slots in a table of generation counters, by which a handle tells whether its target
 * still lives. Acquire reuses the slot freed last, or else takes the next new one and allocates
 * its chunk on first use; Release returns a slot to the free list. Both hold one lock, and chunks
 * already made stay put as the table grows.
 */
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Handle.h"

namespace netful {

uint32_t* LifeTable::chunks_[LifeTable::kMaxChunks];

namespace {
std::mutex& TableLock() {
    static std::mutex m;
    return m;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
uint32_t gNextSlot = 0;
}  // namespace

uint32_t LifeTable::Acquire() {
    std::lock_guard<std::mutex> lock(TableLock());
    auto& free = FreeSlots();
    if (!free.empty()) {
        uint32_t slot = free.back();
        free.pop_back();
        return slot;
    }
    uint32_t slot = gNextSlot++;
    uint32_t chunk = slot >> kChunkBits;
    if (chunk >= kMaxChunks) {
        std::fprintf(stderr, "netful: more than %u live scene objects and components; out of life slots\n",
                     kMaxChunks * kChunkSize);
        std::abort();
    }
    if (!chunks_[chunk]) {
        chunks_[chunk] = new uint32_t[kChunkSize];
        // Generation 0 never names a living thing, so a zeroed handle never matches.
        for (uint32_t i = 0; i < kChunkSize; ++i) chunks_[chunk][i] = 1;
    }
    return slot;
}

// Bumps only a generation of 0, so the caller must already have moved the generation on; otherwise
// old handles would match the slot's next holder.
void LifeTable::Release(uint32_t slot) {
    std::lock_guard<std::mutex> lock(TableLock());
    // Skip generation 0 on wrap-around.
    if (Generation(slot) == 0) Bump(slot);
    FreeSlots().push_back(slot);
}

void EmptyHandleDereferenced(const std::type_info& target) {
    int status = 0;
    // The demangled name is malloc'd, hence std::free; if demangling fails, the raw type name is
    // printed.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(target.name(), nullptr, nullptr, &status),
                                                std::free);
    std::fprintf(stderr,
                 "netful: dereferenced an empty Handle<%s>: its target was destroyed or never set; test the "
                 "handle first, or have CheckDesign require the field\n",
                 status == 0 && name ? name.get() : target.name());
    std::abort();
}

}  // namespace netful
