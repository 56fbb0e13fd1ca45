/*
 * Plays random moves, removals and returns on a grid built once over 600 boxes, and in each round
 * compares one query with a plain scan. The test owns the boxes and passes them to each query, so
 * a box and its place in the grid have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/StillGrid.h"
#include "platform/Random.h"

namespace netful::physics {

namespace {
Aabb Around(Vec3 c, float half) {
    return {c - Vec3(half), c + Vec3(half)};
}
}  // namespace

// The grid finds what scanning every box finds, through moves across cells, removals and returns,
// for small boxes, boxes larger than a cell and boxes far out where floats are coarse.
TEST(StillGrid, FindsWhatAScanOfEveryBoxFinds) {
    Random random(5);
    std::vector<Aabb> boxes;
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < 600; ++i) {
        const float half = i % 97 == 0 ? random.Range(10.0f, 40.0f) : random.Range(0.2f, 1.0f);
        Vec3 at(random.Range(-50.0f, 50.0f), random.Range(-2.0f, 2.0f), random.Range(-50.0f, 50.0f));
        // At this size the half extent is lost in rounding, so the box shrinks to a point.
        if (i % 151 == 0) at *= 1e30f;  // far out: shares the edge cells
        boxes.push_back(Around(at, half));
        items.push_back(i);
    }
    StillGrid grid;
    grid.Build(items, boxes);
    std::vector<bool> in(items.size(), true);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const uint32_t pick = static_cast<uint32_t>(random.Range(0, static_cast<int>(items.size())));
        if (round % 5 == 0) {
            in[pick] = !in[pick];
            if (in[pick])
                grid.Place(pick, boxes[pick]);
            else
                grid.Take(pick);
        } else if (in[pick]) {
            const float x = random.Range(-60.0f, 60.0f);
            const float z = random.Range(-60.0f, 60.0f);
            // Keeps large boxes large: their widths start at 20 or more, small ones at 2 or less.
            // A far-out box has width 0 and comes back small.
            boxes[pick] = Around(Vec3(x, 0, z), boxes[pick].max.x - boxes[pick].min.x > 4 ? 20.0f : 0.5f);
            // Place also moves an item that is already in the grid, with no Take first.
            grid.Place(pick, boxes[pick]);
        }
        const float qx = random.Range(-60.0f, 60.0f);
        const float qz = random.Range(-60.0f, 60.0f);
        const Aabb query = Around(Vec3(qx, 0, qz), random.Range(0.5f, 8.0f));
        std::vector<uint32_t> found, expected;
        grid.Query(query, boxes, [&](uint32_t i) { found.push_back(i); });
        for (uint32_t i : items)
            if (in[i] && AabbOverlap(query, boxes[i])) expected.push_back(i);
        // Sorted to match the scan's ascending indices. Duplicates stay, so a box reported twice
        // fails the comparison.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

}  // namespace netful::physics
