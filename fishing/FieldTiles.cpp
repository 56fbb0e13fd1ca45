/*
 * Files a place under a square tile, making tiles only as places ask for them. TileAt turns the
 * place into a cell, reads the tile's index from a dense grid and, on a miss, widens the grid
 * before it appends the tile and enters it in its block. Grid, blocks and callers hold indices
 * into one tile list that only grows until Clear, so widening leaves them valid.
 */
#include "fishing/FieldTiles.h"

#include <algorithm>
#include <cmath>

namespace netful {

namespace {
// Far past any sea a field lays (40,000 units across): beyond it a fish is a stray.
constexpr float kFarthest = 20000.0f;  // units
// A grid of 4 MB at most: a fish laid far from the rest is a stray rather than the cause of a
// grid mostly empty.
constexpr long long kMostCells = 1 << 20;
}  // namespace

bool FieldTiles::CellOf(float x, float z, int& cellX, int& cellZ) {
    // Written as a negated "less than" so that a NaN, which fails every comparison, is turned away
    // too, before the casts to int.
    if (!(std::abs(x) < kFarthest) || !(std::abs(z) < kFarthest)) return false;
    // Rounded down, as floor would, without its call.
    const float fx = x * (1 / kSize), fz = z * (1 / kSize);
    cellX = static_cast<int>(fx);
    cellZ = static_cast<int>(fz);
    // The cast drops the fraction toward zero, so a negative place needs one less: x = -2 gives
    // -0.5, cast to 0, then -1.
    cellX -= fx < static_cast<float>(cellX);
    cellZ -= fz < static_cast<float>(cellZ);
    return true;
}

int32_t FieldTiles::TileOfCell(int x, int z) const {
    if (x < lowX_ || z < lowZ_ || x >= lowX_ + width_ || z >= lowZ_ + depth_) return -1;
    return grid_[static_cast<size_t>(z - lowZ_) * static_cast<size_t>(width_) +
                 static_cast<size_t>(x - lowX_)];
}

int32_t FieldTiles::TileAt(Vec3 p) {
    int x = 0, z = 0;
    const bool onGrid = CellOf(p.x, p.z, x, z);
    if (onGrid)
        if (int32_t t = TileOfCell(x, z); t >= 0) return t;
    if (!onGrid || !Grow(x, z)) {
        if (stray_ < 0) {
            stray_ = static_cast<int32_t>(tiles_.size());
            tiles_.emplace_back().stray = true;
        }
        return stray_;
    }
    const auto t = static_cast<int32_t>(tiles_.size());
    Tile& made = tiles_.emplace_back();
    made.cellX = x;
    made.cellZ = z;
    // Rounded down, as the cells are.
    const int bx = x >= 0 ? x / kBlock : -((-x + kBlock - 1) / kBlock);
    // Cells -4 to -1 share block -1: z = -4 gives -(7 / 4) = -1, and z = -5 gives -(8 / 4) = -2.
    const int bz = z >= 0 ? z / kBlock : -((-z + kBlock - 1) / kBlock);
    // Through uint32_t, a negative bz leaves the upper half to bx.
    const int64_t key = (static_cast<int64_t>(bx) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(bz));
    auto [it, fresh] = blockAt_.try_emplace(key, static_cast<int32_t>(blocks_.size()));
    if (fresh) {
        Block& b = blocks_.emplace_back();
        b.cellX = bx * kBlock;
        b.cellZ = bz * kBlock;
    }
    made.block = it->second;
    blocks_[static_cast<size_t>(it->second)].tiles.push_back(t);
    grid_[static_cast<size_t>(z - lowZ_) * static_cast<size_t>(width_) + static_cast<size_t>(x - lowX_)] = t;
    return t;
}

bool FieldTiles::Grow(int x, int z) {
    if (width_ > 0 && x >= lowX_ && z >= lowZ_ && x < lowX_ + width_ && z < lowZ_ + depth_) return true;
    // An empty grid starts at the cell itself, not stretched to reach cell 0.
    const int lx = width_ ? std::min(lowX_, x) : x, lz = depth_ ? std::min(lowZ_, z) : z;
    const int hx = width_ ? std::max(HighX(), x) : x, hz = depth_ ? std::max(HighZ(), z) : z;
    const int w = hx - lx + 1, d = hz - lz + 1;
    if (static_cast<long long>(w) * d > kMostCells) return false;
    std::vector<int32_t> grid(static_cast<size_t>(w) * static_cast<size_t>(d), -1);
    for (size_t t = 0; t < tiles_.size(); ++t) {
        const Tile& tile = tiles_[t];
        // Its cell stays 0, 0 and would overwrite the real tile there.
        if (tile.stray) continue;
        grid[static_cast<size_t>(tile.cellZ - lz) * static_cast<size_t>(w) +
             static_cast<size_t>(tile.cellX - lx)] = static_cast<int32_t>(t);
    }
    grid_.swap(grid);
    lowX_ = lx;
    lowZ_ = lz;
    width_ = w;
    depth_ = d;
    return true;
}

void FieldTiles::Clear() {
    tiles_.clear();
    grid_.clear();
    blocks_.clear();
    blockAt_.clear();
    lowX_ = lowZ_ = width_ = depth_ = 0;
    stray_ = -1;
}

}  // namespace netful
