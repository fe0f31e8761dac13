#pragma once
// A level's board as authored: rows of cell values (0 empty, k >= 1 the block template of grid
// object k - 1) and two lists pairing cells into linked blocks, To[k] being the partner of From[k].
// In a level file the members carry these same names:
//
//     {"Width": 3, "Height": 2,
//      "Rows": [{"Columns": [1, 0, 1]}, {"Columns": [0, 1, 1]}],
//      "From": [{"x": 0, "y": 0}], "To": [{"x": 2, "y": 1}]}
//
// A grid position may also be written as [x, y].
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "gameplay/GridPosition.h"

namespace engine {
class JsonReadContext;
}

struct ShapeGridElement {
    std::vector<int32_t> Columns;

    bool operator==(const ShapeGridElement&) const = default;
};

struct ShapeGrid {
    // Authoring sizes only; the game reads the rows themselves.
    int32_t Width = 1;
    int32_t Height = 1;
    std::vector<ShapeGridElement> Rows;
    std::vector<GridPosition> From;
    std::vector<GridPosition> To;

    // The value of a cell, or 0 for a cell outside the rows.
    int32_t CellValue(const GridPosition& g) const;

    // Pairs the given cells at random for a level author: partners are never the same cell and
    // never orthogonal neighbours; with an odd count one cell stays out. Cells that cannot be
    // paired under those rules make the search start over; after MAX_LINK_RESTARTS restarts it
    // gives up, returns an empty map and says why in `why` (and in the log).
    static GridMap<GridPosition> CalculateLinks(const std::vector<GridPosition>& blocks,
                                                std::string* why = nullptr);
    static constexpr int MAX_LINK_RESTARTS = 1000;
    static constexpr GridPosition NO_BLOCK{-1, -1};

    bool operator==(const ShapeGrid&) const = default;

private:
    static GridPosition GetUnusedBlock(const std::vector<GridPosition>& blocks,
                                       const std::vector<GridPosition>& processedBlocks,
                                       const GridPosition& compareBlock);
};

// Reads a shape strictly: rows must be objects whose Columns are arrays of 32-bit integers, grid
// positions two integers, and From and To of the same length. On failure the context holds the
// member path and what was expected, and `out` is unchanged.
bool ReadShapeGrid(const nlohmann::json& j, ShapeGrid& out, engine::JsonReadContext& ctx);

// So that a shape can also sit inside any record read by the engine's JSON reader.
bool FromJson(const nlohmann::json& j, ShapeGrid& out, std::string& why);
nlohmann::json ToJson(const ShapeGrid& grid);
