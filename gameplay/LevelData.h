#pragma once
// Level files: one JSON file per level scene holding its ShapeGrid by field names. A level is
// checked as a whole before anything of its board is built, so that bad data is refused with
// an error naming the file and the cell, never half-built into a board that cannot be won.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "gameplay/ShapeGrid.h"

// What a cell value stands for, as far as the checks care.
enum class CellKind {
    NoTemplate,     // no block template is known for the value
    MatchingBlock,  // a block of a linked pair
    OtherBlock,     // any other kind of block
};
using CellKindOf = std::function<CellKind(int32_t value)>;

// Checks that every pair links two distinct matching blocks, that every matching block stands
// in exactly one of From and To exactly once, that every non-zero cell has a template, and that
// there is at least one pair (the level is won by its last merge).
// On failure `error` lists the problems, each naming its cell, after `source: `.
bool ValidateShapeGrid(const ShapeGrid& grid, const CellKindOf& kindOf, const std::string& source,
                       std::string& error);

// Reads and checks a level file. `source` names it in messages (normally its file name). On
// failure `out` is unchanged.
bool LoadLevelFile(const std::filesystem::path& path, const std::string& source, const CellKindOf& kindOf,
                   ShapeGrid& out, std::string& error);
// The same, from text already read.
bool ParseLevel(std::string_view text, const std::string& source, const CellKindOf& kindOf, ShapeGrid& out,
                std::string& error);
