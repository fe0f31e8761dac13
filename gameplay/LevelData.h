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

// A level's declared Width and Height run from 1 to this, and it has at most this many rows and
// cells in a row: the checks come before anything is sized by the file. (The declared sizes are
// an authoring aid: rows may differ in length.)
inline constexpr int64_t MAX_LEVEL_SIZE = 64;

// Reads and checks a level file: Width, Height, Rows, From and To must all be there. `source` names it in messages (normally its file name). On
// failure `out` is unchanged.
bool LoadLevelFile(const std::filesystem::path& path, const std::string& source, const CellKindOf& kindOf,
                   ShapeGrid& out, std::string& error);
// The same, from text already read.
bool ParseLevel(std::string_view text, const std::string& source, const CellKindOf& kindOf, ShapeGrid& out,
                std::string& error);
