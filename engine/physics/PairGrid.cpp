/*
 * Builds the index that Query searches, in one of two forms: a small set is copied into direct_, a
 * larger one is hashed by grid cell. For the grid, every item gives one entry per cell it covers,
 * sorting brings the entries of a cell together, and each cell's slot then points at its run in
 * entries_. The index holds item numbers, not boxes, so grid queries need the same boxes that were
 * passed here.
 */
#include "engine/physics/PairGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace netful::physics {

void PairGrid::Build(const std::vector<uint32_t>& items, const std::vector<Aabb>& boxes) {
    // Decides which form is valid; the other keeps whatever an earlier build left.
    isDirect_ = items.size() <= kDirect;
    if (isDirect_) {
        constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
        for (size_t k = 0; k < kDirect; ++k) {
            const bool used = k < items.size();
            direct_.items[k] = used ? items[k] : 0;
            for (int a = 0; a < 3; ++a) {
                direct_.lo[a][k] = used ? boxes[items[k]].min[a] : kNone;
                direct_.hi[a][k] = used ? boxes[items[k]].max[a] : kNone;
            }
        }
        return;
    }
    // Cells as large as the median item, so a typical item covers one to eight of them.
    extents_.clear();
    for (uint32_t i : items) {
        Vec3 e = boxes[i].max - boxes[i].min;
        extents_.push_back(std::max({e.x, e.y, e.z}));
    }
    auto mid = extents_.begin() + static_cast<long>(extents_.size() / 2);
    std::nth_element(extents_.begin(), mid, extents_.end());
    // The floor keeps the division below finite when the median box has no size.
    float cell = std::max(*mid, 1e-3f);
    invCell_ = 1.0f / cell;

    large_.clear();
    entries_.clear();
    for (uint32_t i : items) {
        Range r = CellsOf(boxes[i]);
        // A box over 4 by 4 by 4 cells makes 64 entries and stays in the grid; 5 by 5 by 5 would
        // make 125 and goes to large_.
        if (r.Count() > kMaxCellsPerItem) {
            large_.push_back(i);
            continue;
        }
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) entries_.push_back({Key(x, y, z), i});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& p, const Entry& q) {
        return p.key < q.key || (p.key == q.key && p.item < q.item);
    });

    // A power of two lets h & mask_ wrap the probe, and at least half the slots stay empty, so
    // Lookup always reaches an end. 20 entries give 64 slots.
    size_t cap = 16;
    while (cap < entries_.size() * 2) cap *= 2;
    slots_.assign(cap, Slot{0, 0, 0});
    mask_ = cap - 1;
    occupied_.clear();
    for (size_t e = 0; e < entries_.size();) {
        size_t end = e;
        while (end < entries_.size() && entries_[end].key == entries_[e].key) ++end;
        uint64_t key = entries_[e].key;
        for (uint64_t h = Hash(key);; ++h) {
            Slot& s = slots_[h & mask_];
            // The end of a run is at least 1, so 0 can mark an empty slot. Each key arrives once,
            // so a taken slot belongs to another cell.
            if (s.end != 0) continue;
            s = Slot{key, static_cast<uint32_t>(e), static_cast<uint32_t>(end)};
            occupied_.push_back(static_cast<uint32_t>(h & mask_));
            break;
        }
        e = end;
    }
}

}  // namespace netful::physics
