#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace netful {

// A field's fish filed by where they lie over the ground (X and Z of the field's space) in square
// tiles, so that a question about a place (what is nearest, what is in view) reads only the
// tiles it may touch. Each fish lies inside its tile's square; a fish too far out for the grid
// (or at no number at all) lies in a stray tile that every question reads.
class FieldTiles {
public:
    // Units of the field's space along a tile's side; a power of two, so that a place's tile is
    // found with exact numbers.
    static constexpr float kSize = 4.0f;

    struct Tile {
        std::vector<int32_t> fish;  // the fish's indices, in no order
        int cellX = 0, cellZ = 0;   // where the tile lies, in tiles
        bool stray = false;
        // Bounds that only grow while fish come and go: the height of the places and the
        // radii filed here.
        float yLow = 1e30f, yHigh = -1e30f;
        float radius = 0, radiusLow = 1e30f;  // the largest and the smallest
        float XLow() const { return static_cast<float>(cellX) * kSize; }
        float ZLow() const { return static_cast<float>(cellZ) * kSize; }
        int32_t block = -1;  // the block it lies in (none for the stray tile)
    };
    // Tiles in squares of kBlock x kBlock, so that a question about a region (what is in view)
    // passes over a block it cannot touch without reading its tiles. Bounds as the tiles'.
    static constexpr int kBlock = 4;  // tiles along a block's side
    struct Block {
        std::vector<int32_t> tiles;
        int cellX = 0, cellZ = 0;  // its first tile's cell
        float yLow = 1e30f, yHigh = -1e30f;
        float radius = 0, radiusLow = 1e30f;
        float XLow() const { return static_cast<float>(cellX) * kSize; }
        float ZLow() const { return static_cast<float>(cellZ) * kSize; }
        static constexpr float kSide = kSize * kBlock;
    };

    // The tile (an index into Tiles) a fish at `p` lies in, made if need be.
    int32_t TileAt(Vec3 p);
    // The tile at the grid cell, or -1 if none was made there.
    int32_t TileOfCell(int x, int z) const;
    // The grid cell over (x, z); false for a place too far out for the grid.
    static bool CellOf(float x, float z, int& cellX, int& cellZ);

    std::vector<Block>& Blocks() { return blocks_; }
    const std::vector<Block>& Blocks() const { return blocks_; }
    std::vector<Tile>& Tiles() { return tiles_; }
    const std::vector<Tile>& Tiles() const { return tiles_; }
    int32_t Stray() const { return stray_; }
    // The cells the grid spans so far (empty while low > high).
    int LowX() const { return lowX_; }
    int LowZ() const { return lowZ_; }
    int HighX() const { return lowX_ + width_ - 1; }
    int HighZ() const { return lowZ_ + depth_ - 1; }
    void Clear();

private:
    // Makes the grid span the cell; false if it would grow past its size.
    bool Grow(int cellX, int cellZ);

    std::vector<Tile> tiles_;
    std::vector<Block> blocks_;
    std::unordered_map<int64_t, int32_t> blockAt_;  // by block cell, packed
    std::vector<int32_t> grid_;                     // width_ x depth_ cells, each a tile or -1
    int lowX_ = 0, lowZ_ = 0, width_ = 0, depth_ = 0;
    int32_t stray_ = -1;
};

}  // namespace netful
