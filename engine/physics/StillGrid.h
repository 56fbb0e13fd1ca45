#pragma once
// A lasting grid over a large set of boxes (the still fish of a sea), kept up to date as single
// boxes move, come and go, so that a few movers find what they touch by looking at the cells
// around them instead of scanning the whole set every step. Each box sits in the one cell (over X
// and Z) that holds its centre; a query widens itself by the largest half size a celled box may
// have. The cells cover the set's extent when built; boxes beyond it share the edge cells (slower
// there, never wrong). Boxes larger than a cell are kept aside and tested by every query.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace netful::physics {

class StillGrid {
public:
    bool Built() const { return built_; }
    // Sizes the cells to the boxes and places them all.
    void Build(const std::vector<uint32_t>& items, const std::vector<Aabb>& boxes);
    // Places an item anew or again (after it moved). A box that stays in its cell (most moves
    // of a step) costs a compare.
    void Place(uint32_t item, const Aabb& box) {
        const uint32_t cell = CellOf(box);
        if (item < links_.size() && links_[item].cell == cell) return;
        Relink(item, cell);
    }
    void Take(uint32_t item);
    // Whether a query for `box` looks at few enough cells to beat scanning `setSize` boxes.
    bool Worth(const Aabb& box, size_t setSize) const;
    // Calls visit(item) once for each item whose box overlaps `box`, in no particular order.
    template <class Visit>
    void Query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kOut = UINT32_MAX;  // the cell of an item not in the grid
    // Each cell's items are a list threaded through the items, so moving one allocates nothing.
    struct Link {
        uint32_t cell = kOut;
        uint32_t prev = kNone, next = kNone;
    };
    int32_t Column(float v, float origin, int32_t count) const {
        float c = (v - origin) * inv_;
        c = c < 0 ? 0 : c;
        const int32_t i = c >= float(count) ? count - 1 : static_cast<int32_t>(c);
        return i;
    }
    uint32_t CellOf(const Aabb& box) const {
        const float sx = box.max.x - box.min.x, sz = box.max.z - box.min.z;
        if (!(std::max(sx, sz) <= cell_)) return static_cast<uint32_t>(heads_.size() - 1);
        const int32_t x = Column(0.5f * (box.min.x + box.max.x), x0_, nx_);
        const int32_t z = Column(0.5f * (box.min.z + box.max.z), z0_, nz_);
        return static_cast<uint32_t>(z * nx_ + x);
    }
    void Relink(uint32_t item, uint32_t cell);

    bool built_ = false;
    float inv_ = 1, reach_ = 0.5f, cell_ = 1;
    float x0_ = 0, z0_ = 0;
    int32_t nx_ = 1, nz_ = 1;
    std::vector<uint32_t> heads_;  // by cell; the last is for those kept aside
    std::vector<Link> links_;      // by item
};

template <class Visit>
void StillGrid::Query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit) const {
    auto walk = [&](uint32_t cell) {
        for (uint32_t j = heads_[cell]; j != kNone; j = links_[j].next)
            if (AabbOverlap(box, boxes[j])) visit(j);
    };
    walk(static_cast<uint32_t>(heads_.size() - 1));
    const int32_t xa = Column(box.min.x - reach_, x0_, nx_), xb = Column(box.max.x + reach_, x0_, nx_);
    const int32_t za = Column(box.min.z - reach_, z0_, nz_), zb = Column(box.max.z + reach_, z0_, nz_);
    for (int32_t z = za; z <= zb; ++z)
        for (int32_t x = xa; x <= xb; ++x) walk(static_cast<uint32_t>(z * nx_ + x));
}

}  // namespace netful::physics
