#pragma once
// Finds overlapping boxes between two sets, or within one, in close to linear time: the smaller
// set goes into a uniform grid sized to its own boxes, and every box of the other set looks up the
// cells it covers. Boxes far larger than the grid's cells are kept aside and tested by everyone.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace netful::physics {

class PairGrid {
public:
    // Calls emit(i, j) once for each i in `a` and j in `b` whose boxes (boxes[i], boxes[j]) overlap.
    template <class Emit>
    void Between(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                 const std::vector<Aabb>& boxes, Emit&& emit);
    // Calls emit(i, j) once for each unordered pair within `a` whose boxes overlap.
    template <class Emit>
    void Within(const std::vector<uint32_t>& a, const std::vector<Aabb>& boxes, Emit&& emit);

private:
    struct Range {
        int32_t lo[3];
        int32_t hi[3];
        int64_t Count() const {
            return int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
        }
    };
    struct Entry {
        uint64_t key;
        uint32_t item;
    };
    struct Slot {
        uint64_t key;
        uint32_t begin, end;  // into entries_; end == 0 marks an empty slot
    };

    void Build(const std::vector<uint32_t>& items, const std::vector<Aabb>& boxes);
    // Monotonic in v, so boxes that overlap always share a cell. Far coordinates share the edge
    // cells (slower there, never wrong).
    int32_t Cell(float v) const {
        constexpr float kLimit = float((1 << 20) - 1);
        float c = std::clamp(v * invCell_, -kLimit, kLimit);
        auto i = static_cast<int32_t>(c);
        return i - (c < static_cast<float>(i));
    }
    Range CellsOf(const Aabb& box) const {
        return {{Cell(box.min.x), Cell(box.min.y), Cell(box.min.z)},
                {Cell(box.max.x), Cell(box.max.y), Cell(box.max.z)}};
    }
    static uint64_t Key(int32_t x, int32_t y, int32_t z) {
        auto u = [](int32_t v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1fffff; };
        return u(x) | (u(y) << 21) | (u(z) << 42);
    }
    static uint64_t Hash(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; }
    const Slot* Lookup(uint64_t key) const {
        for (uint64_t h = Hash(key);; ++h) {
            const Slot& s = slots_[h & mask_];
            if (s.end == 0) return nullptr;
            if (s.key == key) return &s;
        }
    }
    template <class Visit>
    void Query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit) const;

    // A small set is cheaper to test directly than to hash.
    static constexpr size_t kDirect = 16;
    static constexpr int64_t kMaxCellsPerItem = 64;
    // The small set bound by bound, so a query tests all of it in one branch-free (vectorisable)
    // pass instead of a hard-to-predict branch per box. Unused places hold NaN, which meets nothing.
    struct DirectSet {
        float lo[3][kDirect];
        float hi[3][kDirect];
        uint32_t items[kDirect];
    };
    // Bit k set when the box meets the set's box k. Most boxes meet none, so the bits are only
    // gathered (which does not vectorise) when there is at least one.
    uint32_t DirectHits(const Aabb& box) const {
        uint32_t meet[kDirect];
        uint32_t any = 0;
        for (size_t k = 0; k < kDirect; ++k) {
            meet[k] = (box.min.x <= direct_.hi[0][k]) & (direct_.lo[0][k] <= box.max.x) &
                      (box.min.y <= direct_.hi[1][k]) & (direct_.lo[1][k] <= box.max.y) &
                      (box.min.z <= direct_.hi[2][k]) & (direct_.lo[2][k] <= box.max.z);
            any |= meet[k];
        }
        if (any == 0) return 0;
        uint32_t hits = 0;
        for (size_t k = 0; k < kDirect; ++k) hits |= meet[k] << k;
        return hits;
    }

    float invCell_ = 1;
    bool isDirect_ = false;
    DirectSet direct_;
    std::vector<uint32_t> large_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> occupied_;  // indexes of the used slots
    uint64_t mask_ = 0;
    std::vector<float> extents_;
};

template <class Visit>
void PairGrid::Query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit) const {
    if (isDirect_) {
        for (uint32_t hits = DirectHits(box); hits != 0; hits &= hits - 1)
            visit(direct_.items[__builtin_ctz(hits)]);
        return;
    }
    for (uint32_t j : large_)
        if (AabbOverlap(box, boxes[j])) visit(j);
    Range r = CellsOf(box);
    const bool oneCell = r.lo[0] == r.hi[0] && r.lo[1] == r.hi[1] && r.lo[2] == r.hi[2];
    // An item covering several cells is met in each: keep it only in the cell holding the lowest
    // corner of the two boxes' intersection. A query inside one cell meets each item once anyway.
    auto visitCell = [&](const Slot& s, uint64_t key) {
        for (uint32_t e = s.begin; e < s.end; ++e) {
            uint32_t j = entries_[e].item;
            const Aabb& other = boxes[j];
            if (!AabbOverlap(box, other)) continue;
            if (!oneCell) {
                Vec3 corner = glm::max(box.min, other.min);
                if (Key(Cell(corner.x), Cell(corner.y), Cell(corner.z)) != key) continue;
            }
            visit(j);
        }
    };
    if (r.Count() > static_cast<int64_t>(occupied_.size())) {
        for (uint32_t si : occupied_) {
            const Slot& s = slots_[si];
            int32_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<int32_t>((s.key >> (21 * k)) & 0x1fffff) - (1 << 20);
            if (c[0] < r.lo[0] || c[0] > r.hi[0] || c[1] < r.lo[1] || c[1] > r.hi[1] || c[2] < r.lo[2] ||
                c[2] > r.hi[2])
                continue;
            visitCell(s, s.key);
        }
        return;
    }
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                uint64_t key = Key(x, y, z);
                if (const Slot* s = Lookup(key)) visitCell(*s, key);
            }
}

template <class Emit>
void PairGrid::Between(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                       const std::vector<Aabb>& boxes, Emit&& emit) {
    if (a.empty() || b.empty()) return;
    bool indexA = a.size() <= b.size();
    const auto& indexed = indexA ? a : b;
    const auto& queries = indexA ? b : a;
    Build(indexed, boxes);
    for (uint32_t q : queries) {
        if (indexA)
            Query(boxes[q], boxes, [&](uint32_t j) { emit(j, q); });
        else
            Query(boxes[q], boxes, [&](uint32_t j) { emit(q, j); });
    }
}

template <class Emit>
void PairGrid::Within(const std::vector<uint32_t>& a, const std::vector<Aabb>& boxes, Emit&& emit) {
    if (a.size() < 2) return;
    Build(a, boxes);
    for (uint32_t q : a)
        Query(boxes[q], boxes, [&](uint32_t j) {
            if (q < j) emit(q, j);
        });
}

}  // namespace netful::physics
