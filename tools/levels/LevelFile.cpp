/*
 * Converts level files between JSON text and a LevelFile holding the board's shape plus optional
 * hints, par and moves. Reading runs the text through ParseLevel for the shape, then parses it
 * again for the optional members; writing lays the same members out by hand in a fixed order and
 * replaces the file by a rename. Functions that can fail return false, with the reason in the
 * caller's error string.
 */
#include "tools/levels/LevelFile.h"

#include <cmath>
#include <fstream>

#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelData.h"

namespace levels {

namespace {

// Appends to out as it goes, so a bad entry leaves the earlier moves there; ReadLevel passes a
// local level, which keeps that from its caller. An empty array is valid and adds nothing.
bool ReadMoves(const nlohmann::json& j, const std::string& source, std::vector<Move>& out, std::string& error) {
    auto fail = [&](size_t k, const std::string& what) {
        error = source + ": member \"Moves[" + std::to_string(k) + "]\": " + what;
        return false;
    };
    if (!j.is_array()) {
        error = source + ": member \"Moves\": expected an array of moves";
        return false;
    }
    for (size_t k = 0; k < j.size(); ++k) {
        const auto& m = j[k];
        if (!m.is_object() || !m.contains("Press") || !m.contains("Release"))
            return fail(k, "expected {\"Press\": {\"x\", \"y\"}, \"Release\": {\"x\", \"y\"}}");
        const auto& p = m["Press"];
        const auto& r = m["Release"];
        // Press must be integers, so 2.0 is refused here, while Release below takes any number.
        if (!p.is_object() || !p.contains("x") || !p.contains("y") || !p["x"].is_number_integer() ||
            !p["y"].is_number_integer())
            return fail(k, "\"Press\" needs whole-number x and y");
        if (!r.is_object() || !r.contains("x") || !r.contains("y") || !r["x"].is_number() || !r["y"].is_number())
            return fail(k, "\"Release\" needs numbers x and y");
        Move move;
        move.Press = {p["x"].get<int>(), p["y"].get<int>()};
        move.Release = {r["x"].get<float>(), r["y"].get<float>()};
        // A number that fits a double can still overflow the float, as 1e300 does.
        if (!std::isfinite(move.Release.x) || !std::isfinite(move.Release.y)) return fail(k, "\"Release\" is not finite");
        out.push_back(move);
    }
    return true;
}

// Six significant digits without trailing zeros: 2.50 becomes "2.5" and 3.0 becomes "3", which
// ReadMoves accepts for Release.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Fills a local level and moves it into out only at the end, so a failure leaves out as it was.
bool ReadLevel(const std::filesystem::path& path, LevelFile& out, std::string& error) {
    const std::string source = path.filename().string();
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    LevelFile level;
    if (!ParseLevel(text, source, GameSequence::KindOfCellValue, level.shape, error)) return false;
    // With exceptions off, a parse failure would give a discarded value, for which contains() is
    // false.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.contains("Hints")) level.hints = j["Hints"];
    // An absent Par leaves the optional empty, which differs from a par of 0; accepted values run
    // from 0 to 1000.
    if (j.contains("Par")) {
        if (!j["Par"].is_number_integer() || j["Par"].get<long long>() < 0 || j["Par"].get<long long>() > 1000) {
            error = source + ": member \"Par\": expected a whole number of moves from 0";
            return false;
        }
        level.par = j["Par"].get<int>();
    }
    if (j.contains("Moves") && !ReadMoves(j["Moves"], source, level.moves, error)) return false;
    out = std::move(level);
    return true;
}

bool BoardOf(const LevelFile& level, Board& out, std::string& error) {
    return MakeBoard(level.shape, GameSequence::ScaleFactorOf(level.shape), out, error);
}

// Members after "To" bring their own leading comma, so leaving out any of them still gives valid
// JSON.
std::string LevelText(const LevelFile& level) {
    std::string t = "{\n";
    if (!level.hints.is_null()) t += "  \"Hints\": " + level.hints.dump() + ",\n";
    t += "  \"Width\": " + std::to_string(level.shape.Width) + ", \"Height\": " + std::to_string(level.shape.Height) +
         ",\n  \"Rows\": [\n";
    for (size_t y = 0; y < level.shape.Rows.size(); ++y) {
        t += "    {\"Columns\": [";
        const auto& c = level.shape.Rows[y].Columns;
        for (size_t x = 0; x < c.size(); ++x) t += (x ? ", " : "") + std::to_string(c[x]);
        t += y + 1 < level.shape.Rows.size() ? "]},\n" : "]}\n";
    }
    auto cells = [](const std::vector<GridPosition>& list) {
        std::string s = "[";
        for (size_t k = 0; k < list.size(); ++k)
            s += (k ? ", " : "") + std::string("{\"x\": ") + std::to_string(list[k].x) + ", \"y\": " +
                 std::to_string(list[k].y) + "}";
        return s + "]";
    };
    t += "  ],\n  \"From\": " + cells(level.shape.From) + ",\n  \"To\":   " + cells(level.shape.To);
    if (level.par) t += ",\n  \"Par\": " + std::to_string(*level.par);
    // A level with a par but no moves still gets an empty "Moves": [] member.
    if (level.par || !level.moves.empty()) {
        t += ",\n  \"Moves\": [";
        for (size_t k = 0; k < level.moves.size(); ++k) {
            const Move& m = level.moves[k];
            t += (k ? ",\n    " : "\n    ") + std::string("{\"Press\": {\"x\": ") + std::to_string(m.Press.x) +
                 ", \"y\": " + std::to_string(m.Press.y) + "}, \"Release\": {\"x\": " + Number(m.Release.x) +
                 ", \"y\": " + Number(m.Release.y) + "}}";
        }
        t += level.moves.empty() ? "]" : "\n  ]";
    }
    return t + "\n}\n";
}

// Writes beside the target, then renames over it, so an existing level is not truncated while the
// new text is being written.
bool WriteLevel(const std::filesystem::path& path, const LevelFile& level, std::string& error) {
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename; binary mode keeps "\n" line ends on
        // every platform.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << LevelText(level);
        if (!f) {
            error = path.string() + ": could not be written";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace levels
