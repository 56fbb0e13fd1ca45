#include <algorithm>
#include <cstring>

#include "engine/physics/PhysicsWorld.h"

namespace netful {

using physics::Aabb;

namespace {
constexpr size_t kChunk = 256;
constexpr size_t kFewMovers = 4;       // fewer: each mover scans the set
constexpr size_t kSmallSet = 32;       // no more in the set: each of it scans the movers
constexpr size_t kLargeSet = 512;      // at least this many: the set keeps a grid for few movers
constexpr size_t kMoversPerGrid = 16;  // as few as one mover per this many of the set

// Calls hit(i) for each box i in [0, n) of the flat bounds lo and hi that meets `b`, in order, a
// chunk at a time. The tests of a chunk are one branch-free pass into a byte mask, which the
// compiler vectorises (no gathering in it); a box meets few of the others, so the mask is then
// read eight bytes at a time and only the set bytes are looked at.
template <class Hit>
void Scan(const Aabb& b, const float* const lo[3], const float* const hi[3], size_t n, Hit&& hit) {
    uint8_t meet[kChunk];
    const float x0 = b.min.x, x1 = b.max.x, y0 = b.min.y, y1 = b.max.y, z0 = b.min.z, z1 = b.max.z;
    for (size_t base = 0; base < n; base += kChunk) {
        const size_t count = std::min(n - base, kChunk);
        const float *lx = lo[0] + base, *ly = lo[1] + base, *lz = lo[2] + base;
        const float *hx = hi[0] + base, *hy = hi[1] + base, *hz = hi[2] + base;
        for (size_t i = 0; i < count; ++i)
            meet[i] = static_cast<uint8_t>((x0 <= hx[i]) & (lx[i] <= x1) & (y0 <= hy[i]) & (ly[i] <= y1) &
                                           (z0 <= hz[i]) & (lz[i] <= z1));
        const size_t padded = (count + 7) / 8 * 8;
        for (size_t i = count; i < padded; ++i) meet[i] = 0;
        for (size_t at = 0; at < padded; at += 8) {
            uint64_t word;
            std::memcpy(&word, meet + at, sizeof word);
            while (word) {
                hit(base + at + static_cast<size_t>(__builtin_ctzll(word) / 8));
                word &= word - 1;
            }
        }
    }
}
}  // namespace

template <class Emit>
void PhysicsWorld::Against(const std::vector<uint32_t>& movers, Set& set, Emit&& emit) {
    if (movers.empty() || set.size() == 0) return;
    if (set.size() >= kLargeSet && movers.size() * kMoversPerGrid <= set.size()) {
        // A large set most of which stands still (the sea's fish): its lasting grid is kept up
        // to date box by box, so each mover looks only at the cells around it.
        if (!set.grid.Built()) set.grid.Build(set.proxy, boxes_);
        bool worth = true;
        for (uint32_t m : movers) worth = worth && set.grid.Worth(boxes_[m], set.size());
        if (worth) {
            for (uint32_t m : movers) set.grid.Query(boxes_[m], boxes_, [&](uint32_t p) { emit(m, p); });
            return;
        }
    }
    CatchUp(set);
    const float* const setLo[3] = {set.lo[0].data(), set.lo[1].data(), set.lo[2].data()};
    const float* const setHi[3] = {set.hi[0].data(), set.hi[1].data(), set.hi[2].data()};
    if (movers.size() <= kFewMovers) {
        // Few movers (the net, the player): each against the whole set.
        for (uint32_t m : movers)
            Scan(boxes_[m], setLo, setHi, set.size(), [&](size_t i) { emit(m, set.proxy[i]); });
        return;
    }
    if (set.size() <= kSmallSet) {
        // Many movers against a handful (swimming fish against the sea's borders): each of the
        // handful that reaches the movers' box against all of them, laid out flat once a step.
        if (moversLaid_ != &movers || moversLaidAt_ != pairsRound_) LayOut(movers);
        const float* const lo[3] = {moverLo_[0].data(), moverLo_[1].data(), moverLo_[2].data()};
        const float* const hi[3] = {moverHi_[0].data(), moverHi_[1].data(), moverHi_[2].data()};
        const Aabb& all = moversBox_;
        for (size_t j = 0; j < set.size(); ++j) {
            const Aabb b{{setLo[0][j], setLo[1][j], setLo[2][j]}, {setHi[0][j], setHi[1][j], setHi[2][j]}};
            // One that meets no mover's box misses the box about them all (the shop's zones).
            if (!(b.min.x <= all.max.x && all.min.x <= b.max.x && b.min.y <= all.max.y &&
                  all.min.y <= b.max.y && b.min.z <= all.max.z && all.min.z <= b.max.z))
                continue;
            Scan(b, lo, hi, movers.size(), [&](size_t i) { emit(movers[i], set.proxy[j]); });
        }
        return;
    }
    // Many against many: a grid on the smaller side.
    grid_.Between(movers, set.proxy, boxes_, emit);
}

void PhysicsWorld::LayOut(const std::vector<uint32_t>& movers) {
    for (int k = 0; k < 3; ++k) {
        moverLo_[k].resize(movers.size());
        moverHi_[k].resize(movers.size());
    }
    Aabb all{Vec3(1e30f), Vec3(-1e30f)};
    for (size_t i = 0; i < movers.size(); ++i) {
        const Aabb& b = boxes_[movers[i]];
        for (int k = 0; k < 3; ++k) {
            moverLo_[k][i] = b.min[k];
            moverHi_[k][i] = b.max[k];
            all.min[k] = std::min(all.min[k], b.min[k]);
            all.max[k] = std::max(all.max[k], b.max[k]);
        }
    }
    moversBox_ = all;
    moversLaid_ = &movers;
    moversLaidAt_ = pairsRound_;
}

void PhysicsWorld::FindPairs() {
    ++pairsRound_;
    fresh_.clear();
    for (auto& byLayer : movers_)
        for (auto& list : byLayer) list.clear();
    for (uint32_t p : moved_)
        if (proxies_[p].live) movers_[proxies_[p].trigger][proxies_[p].layer].push_back(p);
    // A pair of two movers is met from both sides; the lower proxy keeps it.
    auto emit = [this](uint32_t self, uint32_t other) {
        if (self == other || (touched_[other] && other < self)) return;
        const Proxy& a = proxies_[self];
        const Proxy& b = proxies_[other];
        if (a.Owner() == b.Owner() || !physics::Overlap(a.shape, b.shape)) return;
        if (a.id < b.id)
            fresh_.push_back({a.id, b.id, self, other});
        else
            fresh_.push_back({b.id, a.id, other, self});
    };
    // Every pair needs a trigger: moved triggers against everything, moved solids against triggers.
    const int n = layers_.Count();
    for (int a = 0; a < n; ++a) {
        const auto& movingTriggers = movers_[1][a];
        const auto& movingSolids = movers_[0][a];
        if (movingTriggers.empty() && movingSolids.empty()) continue;
        for (int b = 0; b < n; ++b) {
            if (!layers_.Meet(a, b)) continue;
            Against(movingTriggers, triggers_[b], emit);
            Against(movingTriggers, solids_[b], emit);
            Against(movingSolids, triggers_[b], emit);
        }
    }
    std::sort(fresh_.begin(), fresh_.end(), [](const Found& p, const Found& q) {
        return p.idA < q.idA || (p.idA == q.idA && p.idB < q.idB);
    });
}

void PhysicsWorld::EndPairs() {
    for (uint32_t p : moved_) touched_[p] = 0;
    moved_.clear();
    for (uint32_t p : freeLater_) freeProxies_.push_back(p);
    freeLater_.clear();
}

}  // namespace netful
