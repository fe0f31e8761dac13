#pragma once
// Level files as the tool reads and writes them: the shape checked exactly as the game checks it,
// plus the members the tool adds ("Par", the shortest move count, and "Moves", one entry per
// drag of a shortest win) and the members it keeps as they are ("Hints").
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/levels/Model.h"

namespace levels {

struct LevelFile {
    ShapeGrid shape;
    nlohmann::json hints;  // null when the file has none
    std::optional<int> par;
    std::vector<Move> moves;
};

// Reads and checks a level file as the game does; the error names the file, member and cell.
bool ReadLevel(const std::filesystem::path& path, LevelFile& out, std::string& error);
// The model of a checked level, with the scale factor the game gives it.
bool BoardOf(const LevelFile& level, Board& out, std::string& error);
// The file's text, one row and one move a line.
std::string LevelText(const LevelFile& level);
bool WriteLevel(const std::filesystem::path& path, const LevelFile& level, std::string& error);

}  // namespace levels
