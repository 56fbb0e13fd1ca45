#include "fishing/FieldFish.h"

#include <algorithm>
#include <bit>

namespace netful {

namespace {
// The pass only picks out whom to visit; each fish then makes its own test, so a hair of margin
// keeps a fish right at the view's edge from being passed over by a rounding difference.
constexpr float kMargin = 1e-3f;  // units
constexpr size_t kChunk = 64;     // fish tested at once, as many as a word of picked bits
constexpr size_t kFewFish = 4;    // a tile's fish tested without a look at the tile first
}  // namespace

void FieldFish::Add(FishMovement* fish, Vec3 place, Slot& slot, float radius) {
    if (slot >= 0) Remove(slot);
    slot = static_cast<Slot>(fish_.size());
    fish_.push_back(fish);
    slots_.push_back(&slot);
    radius_.push_back(radius + kMargin);
    filed_.emplace_back();
    File(fish_.size() - 1, place);
}

void FieldFish::Remove(Slot& slot) {
    if (slot < 0) return;
    const auto at = static_cast<size_t>(slot);
    Unfile(at);
    fish_[at] = nullptr;
    slot = -1;
    // Removals are few (the netted fish, at each landing): close the gaps once they add up.
    if (++dead_ * 4 > fish_.size()) Compact();
}

void FieldFish::Place(Slot slot, Vec3 place) {
    if (slot < 0) return;
    const auto at = static_cast<size_t>(slot);
    const Filed f = filed_[at];
    FieldTiles::Tile& tile = tiles_.Tiles()[static_cast<size_t>(f.tile)];
    int x = 0, z = 0;
    const bool onGrid = FieldTiles::CellOf(place.x, place.z, x, z);
    if (onGrid != !tile.stray || (onGrid && (x != tile.cellX || z != tile.cellZ))) {
        Unfile(at);
        File(at, place);
        return;
    }
    TileData& d = data_[static_cast<size_t>(f.tile)];
    const auto k = static_cast<size_t>(f.at);
    d.x[k] = place.x;
    d.y[k] = place.y;
    d.z[k] = place.z;
    if (place.y < tile.yLow || place.y > tile.yHigh) Widen(tile, place.y, radius_[at]);
}

Vec3 FieldFish::PlaceOf(Slot slot) const {
    const Filed f = filed_[static_cast<size_t>(slot)];
    const TileData& d = data_[static_cast<size_t>(f.tile)];
    const auto k = static_cast<size_t>(f.at);
    return {d.x[k], d.y[k], d.z[k]};
}

void FieldFish::File(size_t index, Vec3 place) {
    const int32_t t = tiles_.TileAt(place);
    if (data_.size() < tiles_.Tiles().size()) data_.resize(tiles_.Tiles().size());
    FieldTiles::Tile& tile = tiles_.Tiles()[static_cast<size_t>(t)];
    TileData& d = data_[static_cast<size_t>(t)];
    filed_[index] = {t, static_cast<int32_t>(tile.fish.size())};
    tile.fish.push_back(static_cast<int32_t>(index));
    d.x.push_back(place.x);
    d.y.push_back(place.y);
    d.z.push_back(place.z);
    d.radius.push_back(radius_[index]);
    Widen(tile, place.y, radius_[index]);
}

void FieldFish::Widen(FieldTiles::Tile& tile, float y, float radius) {
    tile.yLow = std::min(tile.yLow, y);
    tile.yHigh = std::max(tile.yHigh, y);
    tile.radius = std::max(tile.radius, radius);
    tile.radiusLow = std::min(tile.radiusLow, radius);
    if (tile.block < 0) return;
    FieldTiles::Block& b = tiles_.Blocks()[static_cast<size_t>(tile.block)];
    b.yLow = std::min(b.yLow, y);
    b.yHigh = std::max(b.yHigh, y);
    b.radius = std::max(b.radius, radius);
    b.radiusLow = std::min(b.radiusLow, radius);
}

void FieldFish::Unfile(size_t index) {
    const Filed f = filed_[index];
    FieldTiles::Tile& tile = tiles_.Tiles()[static_cast<size_t>(f.tile)];
    TileData& d = data_[static_cast<size_t>(f.tile)];
    const auto k = static_cast<size_t>(f.at);
    const size_t last = tile.fish.size() - 1;
    // The last of the tile takes the leaver's place.
    tile.fish[k] = tile.fish[last];
    d.x[k] = d.x[last];
    d.y[k] = d.y[last];
    d.z[k] = d.z[last];
    d.radius[k] = d.radius[last];
    filed_[static_cast<size_t>(tile.fish[k])].at = f.at;
    tile.fish.pop_back();
    d.x.pop_back();
    d.y.pop_back();
    d.z.pop_back();
    d.radius.pop_back();
    filed_[index] = {};
}

void FieldFish::Compact() {
    std::vector<Vec3> places(fish_.size());
    for (size_t i = 0; i < fish_.size(); ++i)
        if (fish_[i]) places[i] = PlaceOf(static_cast<Slot>(i));
    tiles_.Clear();
    data_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < fish_.size(); ++i) {
        if (!fish_[i]) continue;
        fish_[kept] = fish_[i];
        slots_[kept] = slots_[i];
        radius_[kept] = radius_[i];
        places[kept] = places[i];
        *slots_[kept] = static_cast<Slot>(kept);
        ++kept;
    }
    fish_.resize(kept);
    slots_.resize(kept);
    radius_.resize(kept);
    filed_.assign(kept, Filed{});
    for (size_t i = 0; i < kept; ++i) File(i, places[i]);
    dead_ = 0;
}

namespace {

// A box over the ground, its height and the radii of the fish in it.
struct Box {
    float x0, x1, yLow, yHigh, z0, z1, radius, radiusLow;
};

// Along each plane, a slack that covers the rounding of the sums below and of the fish's own
// test for any place in the box: a box inside it takes the same slack.
void SlackOf(const Box& b, const SeaView::Space& space, std::array<float, 6>& slack) {
    const float x = 2 * std::max(std::abs(b.x0), std::abs(b.x1));
    const float y = 2 * std::max(std::abs(b.yLow), std::abs(b.yHigh));
    const float z = 2 * std::max(std::abs(b.z0), std::abs(b.z1));
    for (int k = 0; k < space.planeCount; ++k) {
        const Vec4 p = space.planes[static_cast<size_t>(k)];
        slack[static_cast<size_t>(k)] =
            1e-3f + 1e-5f * (std::abs(p.x) * x + std::abs(p.y) * y + std::abs(p.z) * z + std::abs(p.w));
    }
}

// What a box's corners say of its fish. The corner farthest in along a plane: if even that is
// out, so is every fish in the box. The corner farthest out: if even that is in, with room to
// spare, so is every fish (bit k of `inside` for plane k).
struct Look {
    bool maySee = false;
    uint32_t inside = 0;
};
Look LookAt(const Box& b, const SeaView::Space& space, const std::array<float, 6>& slack) {
    Look look;
    for (int k = 0; k < space.planeCount; ++k) {
        const Vec4 p = space.planes[static_cast<size_t>(k)];
        const float reach = space.worldReach[static_cast<size_t>(k)];
        const float x0 = p.x * b.x0, x1 = p.x * b.x1;
        const float y0 = p.y * b.yLow, y1 = p.y * b.yHigh;
        const float z0 = p.z * b.z0, z1 = p.z * b.z1;
        const float inmost = std::max(x0, x1) + std::max(y0, y1) + std::max(z0, z1) + p.w + b.radius * reach;
        if (inmost < -slack[static_cast<size_t>(k)]) return look;
        const float outmost =
            std::min(x0, x1) + std::min(y0, y1) + std::min(z0, z1) + p.w + b.radiusLow * reach;
        if (outmost > slack[static_cast<size_t>(k)]) look.inside |= 1u << k;
    }
    look.maySee = true;
    return look;
}

Box BoxOf(const FieldTiles::Tile& t) {
    const float x0 = t.XLow(), z0 = t.ZLow();
    return {x0, x0 + FieldTiles::kSize, t.yLow, t.yHigh, z0, z0 + FieldTiles::kSize, t.radius, t.radiusLow};
}

Box BoxOf(const FieldTiles::Block& b) {
    const float x0 = b.XLow(), z0 = b.ZLow();
    const float side = FieldTiles::Block::kSide;
    return {x0, x0 + side, b.yLow, b.yHigh, z0, z0 + side, b.radius, b.radiusLow};
}

}  // namespace

void FieldFish::InView(const SeaView::Space& space, std::vector<FishMovement*>& out) {
    if (space.planeCount == 0 || Count() == 0) return;
    picked_.assign((fish_.size() + 63) / 64, 0);
    const auto& tiles = tiles_.Tiles();
    if (int32_t t = tiles_.Stray(); t >= 0) PickTile(static_cast<size_t>(t), space, 0);
    // Block by block: one out of view keeps all its tiles out, one wholly in takes all their
    // fish, and only those in between are looked at tile by tile.
    const uint32_t all = (1u << space.planeCount) - 1;
    std::array<float, 6> slack{};
    for (const FieldTiles::Block& block : tiles_.Blocks()) {
        if (block.radius == 0) continue;  // no fish filed yet
        const Box box = BoxOf(block);
        SlackOf(box, space, slack);
        const Look look = LookAt(box, space, slack);
        if (!look.maySee) continue;
        for (int32_t t : block.tiles) {
            const FieldTiles::Tile& tile = tiles[static_cast<size_t>(t)];
            if (tile.fish.empty()) continue;
            if (look.inside == all) {
                PickTile(static_cast<size_t>(t), space, all);
                continue;
            }
            // A look at the tile costs about what the test of a few fish does.
            if (tile.fish.size() <= kFewFish) {
                PickTile(static_cast<size_t>(t), space, look.inside);
                continue;
            }
            const Look tileLook = LookAt(BoxOf(tile), space, slack);
            if (tileLook.maySee) PickTile(static_cast<size_t>(t), space, look.inside | tileLook.inside);
        }
    }
    // Back into the order laid.
    for (size_t w = 0; w < picked_.size(); ++w)
        for (uint64_t bits = picked_[w]; bits; bits &= bits - 1)
            out.push_back(fish_[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
}

void FieldFish::PickTile(size_t t, const SeaView::Space& space, uint32_t planesAll) {
    const FieldTiles::Tile& tile = tiles_.Tiles()[t];
    const TileData& d = data_[t];
    if (planesAll == (1u << space.planeCount) - 1) {
        for (int32_t index : tile.fish)
            picked_[static_cast<size_t>(index) / 64] |= uint64_t(1) << (index % 64);
        return;
    }
    int32_t seen[kChunk];  // as wide as the floats, so the tests below vectorise
    for (size_t base = 0; base < tile.fish.size(); base += kChunk) {
        const size_t count = std::min(tile.fish.size() - base, kChunk);
        const float* x = d.x.data() + base;
        const float* y = d.y.data() + base;
        const float* z = d.z.data() + base;
        const float* r = d.radius.data() + base;
        for (size_t i = 0; i < count; ++i) seen[i] = 1;
        // Plane by plane, written as the fish's own test so that it gives the same numbers;
        // branch-free, so the compiler can take several fish at once.
        for (int k = 0; k < space.planeCount; ++k) {
            if (planesAll & (1u << k)) continue;
            const Vec4 plane = space.planes[static_cast<size_t>(k)];
            const float reach = space.worldReach[static_cast<size_t>(k)];
            for (size_t i = 0; i < count; ++i)
                seen[i] &=
                    int32_t(!(plane.x * x[i] + plane.y * y[i] + plane.z * z[i] + plane.w + r[i] * reach < 0));
        }
        for (size_t i = 0; i < count; ++i)
            if (seen[i]) {
                const auto index = static_cast<size_t>(tile.fish[base + i]);
                picked_[index / 64] |= uint64_t(1) << (index % 64);
            }
    }
}

}  // namespace netful
