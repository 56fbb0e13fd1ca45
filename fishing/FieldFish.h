#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fishing/FieldTiles.h"
#include "fishing/SeaView.h"
#include "platform/Math.h"

namespace netful {

class FishMovement;

// A field's fish as data: each fish's place (in the field's space) kept flat, in tiles, written
// by whatever moves the fish and read by the passes that ask about many fish at once: which are
// in view, and which is nearest a point. The passes read the tiles a
// question may touch and none of the fish's scene objects.
class FieldFish {
public:
    // Kept by the fish, so that its removal finds its entry at once; -1 when not held. Slots keep
    // the order the fish were laid in.
    using Slot = int32_t;

    // `place` is the fish's place in the field's space; `radius` holds its model, in world units.
    void Add(FishMovement* fish, Vec3 place, Slot& slot, float radius);
    void Remove(Slot& slot);
    // The fish has moved to `place`; whatever moves a field fish says so.
    void Place(Slot slot, Vec3 place);
    // Where the field holds the fish to be.
    Vec3 PlaceOf(Slot slot) const;
    // Appends, in the order laid, every fish whose sphere about its place touches the view (the
    // test each fish makes of itself).
    void InView(const SeaView::Space& space, std::vector<FishMovement*>& out);

    // The best fish so far of a nearest-query: the lowest distance, and of equal ones the first
    // laid. `order` -1 is beaten only by a lower distance.
    struct Pick {
        FishMovement* fish = nullptr;
        float distance = 1e9f;
        Slot order = -1;
    };
    // Offers `score` the fish nearest `here` (the field's space) first, and no fish that cannot
    // beat `best`: a fish whose distance over the ground from `here`, times `worldPerLocal`, is
    // past best.distance is passed over, as is every fish beyond it. `score(fish)` gives the
    // distance the caller ranks the fish by (never less than that bound), or infinity to skip it.
    // `worldPerLocal` 0 offers every fish.
    template <class Score>
    void Nearest(Vec3 here, float worldPerLocal, Pick& best, Score&& score) const;

    size_t Count() const { return fish_.size() - dead_; }

private:
    struct Filed {
        int32_t tile = -1;
        int32_t at = -1;  // the fish's index in its tile's lists
    };
    // Each tile's fish, their places and what the passes test, side by side.
    struct TileData {
        std::vector<float> x, y, z, radius;
    };

    void File(size_t index, Vec3 place);
    void Unfile(size_t index);
    void Compact();
    // Marks the fish of tile `t` that pass the view test, one by one but for the planes of
    // `planesAll` (bit k: all of them are inside plane k).
    void PickTile(size_t t, const SeaView::Space& space, uint32_t planesAll);
    // Its bounds and its block's take in a fish at height `y` of `radius`.
    void Widen(FieldTiles::Tile& tile, float y, float radius);
    template <class Visit>
    void TilesNear(Vec3 here, float worldPerLocal, const float& bound, Visit&& visit) const;

    std::vector<FishMovement*> fish_;  // null where a fish was removed, until compacted
    std::vector<Slot*> slots_;
    std::vector<float> radius_;
    std::vector<Filed> filed_;
    FieldTiles tiles_;
    std::vector<TileData> data_;    // by tile
    std::vector<uint64_t> picked_;  // this pass's fish, a bit each in the order laid
    size_t dead_ = 0;
};

template <class Visit>
void FieldFish::TilesNear(Vec3 here, float worldPerLocal, const float& bound, Visit&& visit) const {
    const auto& tiles = tiles_.Tiles();
    if (tiles_.Stray() >= 0) visit(tiles_.Stray());
    int cx = 0, cz = 0;
    if (!(worldPerLocal > 0) || !FieldTiles::CellOf(here.x, here.z, cx, cz)) {
        for (size_t t = 0; t < tiles.size(); ++t)
            if (!tiles[t].stray) visit(static_cast<int32_t>(t));
        return;
    }
    // Ring after ring of tiles about the one under `here`: a tile k rings out lies at least
    // k - 1 tiles away.
    for (int k = 0;; ++k) {
        const float ringAway = static_cast<float>(std::max(k - 1, 0)) * FieldTiles::kSize * worldPerLocal;
        if (ringAway * 0.9999f - 1e-4f > bound) return;
        const bool outside = cx - k < tiles_.LowX() && cx + k > tiles_.HighX() && cz - k < tiles_.LowZ() &&
                             cz + k > tiles_.HighZ();
        if (outside) return;
        for (int z = cz - k; z <= cz + k; ++z) {
            const bool edge = z == cz - k || z == cz + k;
            for (int x = cx - k; x <= cx + k; x += edge || k == 0 ? 1 : 2 * k)
                if (int32_t t = tiles_.TileOfCell(x, z); t >= 0) visit(t);
        }
    }
}

template <class Score>
void FieldFish::Nearest(Vec3 here, float worldPerLocal, Pick& best, Score&& score) const {
    if (Count() == 0) return;
    // A hair of slack on each bound keeps a fish right at it from being passed over by a rounding
    // difference between the field's space and the caller's.
    auto past = [&](float localAway) { return localAway * worldPerLocal * 0.9999f - 1e-4f > best.distance; };
    TilesNear(here, worldPerLocal, best.distance, [&](int32_t t) {
        const FieldTiles::Tile& tile = tiles_.Tiles()[static_cast<size_t>(t)];
        if (!tile.stray) {
            const float dx = std::max({tile.XLow() - here.x, 0.0f, here.x - tile.XLow() - FieldTiles::kSize});
            const float dz = std::max({tile.ZLow() - here.z, 0.0f, here.z - tile.ZLow() - FieldTiles::kSize});
            if (past(std::sqrt(dx * dx + dz * dz))) return;
        }
        const TileData& d = data_[static_cast<size_t>(t)];
        for (size_t k = 0; k < tile.fish.size(); ++k) {
            const float dx = d.x[k] - here.x, dz = d.z[k] - here.z;
            if (worldPerLocal > 0 && past(std::sqrt(dx * dx + dz * dz))) continue;
            const Slot order = tile.fish[k];
            FishMovement* fish = fish_[static_cast<size_t>(order)];
            const float away = score(fish);
            if (away < best.distance || (away == best.distance && order < best.order))
                best = {fish, away, order};
        }
    });
}

}  // namespace netful
