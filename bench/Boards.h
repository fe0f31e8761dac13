#pragma once
// Boards the benchmarks share.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "gameplay/ShapeGrid.h"

// n x n matching blocks, each paired with another picked at random anywhere on the board.
inline ShapeGrid RandomlyLinked(int n, uint32_t seed) {
    ShapeGrid g;
    std::vector<GridPosition> cells;
    for (int y = 0; y < n; ++y) {
        g.Rows.push_back({std::vector<int32_t>(static_cast<size_t>(n), 1)});
        for (int x = 0; x < n; ++x) cells.emplace_back(x, y);
    }
    std::mt19937 rng(seed);
    std::shuffle(cells.begin(), cells.end(), rng);
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        g.From.push_back(cells[i]);
        g.To.push_back(cells[i + 1]);
    }
    return g;
}
