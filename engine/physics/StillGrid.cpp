#include "engine/physics/StillGrid.h"

#include <algorithm>
#include <cmath>

namespace netful::physics {

uint32_t StillGrid::CellOf(const Aabb& box) const {
    const float sx = box.max.x - box.min.x, sz = box.max.z - box.min.z;
    if (!(std::max(sx, sz) <= cell_)) return static_cast<uint32_t>(heads_.size() - 1);
    const int32_t x = Column(0.5f * (box.min.x + box.max.x), x0_, nx_);
    const int32_t z = Column(0.5f * (box.min.z + box.max.z), z0_, nz_);
    return static_cast<uint32_t>(z * nx_ + x);
}

void StillGrid::Build(const std::vector<uint32_t>& items, const std::vector<Aabb>& boxes) {
    // Cells a few boxes wide: a query looks at a handful of cells holding about one box each.
    double sum = 0;
    float lx = INFINITY, lz = INFINITY, hx = -INFINITY, hz = -INFINITY;
    for (uint32_t i : items) {
        const Aabb& b = boxes[i];
        sum += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        lx = std::min(lx, b.min.x);
        lz = std::min(lz, b.min.z);
        hx = std::max(hx, b.max.x);
        hz = std::max(hz, b.max.z);
    }
    const double mean = items.empty() ? 1.0 : sum / static_cast<double>(items.size());
    cell_ = static_cast<float>(std::max(4.0 * mean, 1e-3));
    if (items.empty()) lx = lz = hx = hz = 0;
    // No more cells than a few per item: a sparse, wide set gets wider cells.
    const double limit = 4.0 * static_cast<double>(std::max<size_t>(items.size(), 1));
    while (double(hx - lx) / cell_ * double(hz - lz) / cell_ > limit) cell_ *= 2;
    inv_ = 1.0f / cell_;
    reach_ = 0.5f * cell_;
    x0_ = lx;
    z0_ = lz;
    nx_ = std::max(1, static_cast<int32_t>((hx - lx) * inv_) + 1);
    nz_ = std::max(1, static_cast<int32_t>((hz - lz) * inv_) + 1);
    heads_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, kNone);
    links_.clear();
    built_ = true;
    for (uint32_t i : items) Place(i, boxes[i]);
}

void StillGrid::Place(uint32_t item, const Aabb& box) {
    if (item >= links_.size()) links_.resize(item + 1);
    const uint32_t cell = CellOf(box);
    if (links_[item].cell == cell) return;
    Take(item);
    Link& l = links_[item];
    l.cell = cell;
    l.prev = kNone;
    l.next = heads_[cell];
    if (l.next != kNone) links_[l.next].prev = item;
    heads_[cell] = item;
}

void StillGrid::Take(uint32_t item) {
    if (item >= links_.size() || links_[item].cell == kOut) return;
    Link& l = links_[item];
    if (l.prev != kNone)
        links_[l.prev].next = l.next;
    else
        heads_[l.cell] = l.next;
    if (l.next != kNone) links_[l.next].prev = l.prev;
    l = Link{};
}

bool StillGrid::Worth(const Aabb& box, size_t setSize) const {
    const int64_t nx =
        int64_t(Column(box.max.x + reach_, x0_, nx_)) - Column(box.min.x - reach_, x0_, nx_) + 1;
    const int64_t nz =
        int64_t(Column(box.max.z + reach_, z0_, nz_)) - Column(box.min.z - reach_, z0_, nz_) + 1;
    // A cell costs about as much as scanning a few dozen boxes.
    return nx * nz * 32 < static_cast<int64_t>(setSize);
}

}  // namespace netful::physics
