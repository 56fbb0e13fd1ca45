#include "engine/physics/StillGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace netful::physics {

void StillGrid::Build(const std::vector<uint32_t>& items, const std::vector<Aabb>& boxes) {
    // Cells a few boxes wide (the mean box's size, from its median, so a few huge boxes do not
    // widen every cell): a query looks at a handful of cells holding about one box each.
    const size_t n = items.size();
    std::vector<float> sizes, xs, zs;
    sizes.reserve(n);
    xs.reserve(n);
    zs.reserve(n);
    for (uint32_t i : items) {
        const Aabb& b = boxes[i];
        sizes.push_back(std::max(b.max.x - b.min.x, b.max.z - b.min.z));
        xs.push_back(0.5f * (b.min.x + b.max.x));
        zs.push_back(0.5f * (b.min.z + b.max.z));
    }
    // The cells cover where most of the boxes lie (all but the farthest hundredth each way);
    // boxes beyond share the edge cells.
    auto at = [n](std::vector<float>& v, double share) {
        if (v.empty()) return 0.0f;
        const auto k = static_cast<std::ptrdiff_t>(share * static_cast<double>(n - 1));
        std::nth_element(v.begin(), v.begin() + k, v.end());
        return v[static_cast<size_t>(k)];
    };
    const float typical = at(sizes, 0.5);
    cell_ = std::max(4.0f * typical, 1e-3f);
    const float lx = at(xs, 0.01), hx = at(xs, 0.99), lz = at(zs, 0.01), hz = at(zs, 0.99);
    // In doubles: the spans of far-flung floats may not fit a float. No more cells than a few per
    // box: a sparse, wide set gets wider cells.
    const double spanX = double(hx) - double(lx), spanZ = double(hz) - double(lz);
    const double limit = 4.0 * static_cast<double>(std::max<size_t>(n, 1));
    while (spanX / cell_ * (spanZ / cell_) > limit && cell_ < 1e30f) cell_ *= 2;
    inv_ = 1.0f / cell_;
    reach_ = 0.5f * cell_;
    x0_ = lx;
    z0_ = lz;
    constexpr double kMaxColumns = 1 << 16;
    nx_ = static_cast<int32_t>(std::clamp(spanX / cell_ + 1, 1.0, kMaxColumns));
    nz_ = static_cast<int32_t>(std::clamp(spanZ / cell_ + 1, 1.0, kMaxColumns));
    heads_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, kNone);
    links_.clear();
    built_ = true;
    for (uint32_t i : items) Place(i, boxes[i]);
}

void StillGrid::Relink(uint32_t item, uint32_t cell) {
    if (item >= links_.size()) links_.resize(item + 1);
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
