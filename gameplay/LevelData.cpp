/*
 * Turns the text of a level file into a ShapeGrid, or refuses it with a message for the level's
 * author. LoadLevelFile reads the file and passes its text to ParseLevel, which parses it, checks
 * members and sizes, reads the shape and then validates it. Each of these steps relies on the one
 * before having passed. The member check stops at its first fault, while validation collects its
 * problems and reports them together. What a cell value stands for is decided by the caller's
 * kindOf.
 */
#include "gameplay/LevelData.h"

#include <vector>

#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace {

// Enough to fix a file in one go without burying the first problem.
constexpr size_t MAX_REPORTED = 8;

// Keeps the text of the first MAX_REPORTED problems but counts them all in total. With 11 problems
// the message lists 8 and ends in "; and 3 more".
struct Problems {
    std::vector<std::string> list;
    size_t total = 0;
    void Add(std::string p) {
        if (list.size() < MAX_REPORTED) list.push_back(std::move(p));
        ++total;
    }
    std::string Join(const std::string& source) const {
        std::string out = source + ": level refused: ";
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += "; ";
            out += list[i];
        }
        if (total > list.size()) out += "; and " + std::to_string(total - list.size()) + " more";
        return out;
    }
};

// Names an entry by its zero-based index, such as From[2], so the place can be found in the file.
std::string Listed(const char* list, size_t k) {
    std::string s = list;
    s += '[';
    s += std::to_string(k);
    s += ']';
    return s;
}

// The members a level file must have and the sizes it may declare, checked on the parsed text
// before anything is sized by them.
bool CheckLevelMembers(const nlohmann::json& j, engine::JsonReadContext& ctx) {
    // Presence is settled first because the lookups below use operator[] on a const json, which is
    // undefined for a missing key.
    if (!j.is_object()) return ctx.Fail("expected an object with Width, Height, Rows, From and To");
    for (const char* name : {"Width", "Height", "Rows", "From", "To"})
        if (!j.contains(name)) return ctx.Fail(std::string("missing member \"") + name + "\"");
    int64_t size[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const char* name = k ? "Height" : "Width";
        const nlohmann::json& v = j[name];
        // The member is popped only when its checks pass. A failure leaves it pushed, which is
        // fine because ParseLevel then only takes the context's error and drops it.
        ctx.PushMember(name);
        if (!v.is_number_integer()) return ctx.Fail("expected a whole number from 1 to " + std::to_string(MAX_LEVEL_SIZE));
        // An unsigned value above INT64_MAX could turn negative in get<int64_t>, so it is pinned
        // to INT64_MAX. The range check then refuses it, and the message prints the number as the
        // file has it.
        size[k] = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                                                : v.get<int64_t>();
        if (size[k] < 1 || size[k] > MAX_LEVEL_SIZE)
            return ctx.Fail("expected a whole number from 1 to " + std::to_string(MAX_LEVEL_SIZE) + ", got " +
                            v.dump());
        ctx.Pop();
    }
    const nlohmann::json& rows = j["Rows"];
    ctx.PushMember("Rows");
    if (!rows.is_array()) return ctx.Fail("expected an array of rows");
    if (static_cast<int64_t>(rows.size()) > MAX_LEVEL_SIZE)
        return ctx.Fail("lists " + std::to_string(rows.size()) + " rows; a level has at most " +
                        std::to_string(MAX_LEVEL_SIZE));
    // Only the counts here: the shape's reader names wrong types.
    for (size_t y = 0; y < rows.size(); ++y) {
        if (!rows[y].is_object() || !rows[y].contains("Columns")) continue;
        const nlohmann::json& columns = rows[y]["Columns"];
        if (!columns.is_array() || static_cast<int64_t>(columns.size()) <= MAX_LEVEL_SIZE) continue;
        ctx.PushIndex(y);
        ctx.PushMember("Columns");
        return ctx.Fail("lists " + std::to_string(columns.size()) + " cells; a row has at most " +
                        std::to_string(MAX_LEVEL_SIZE));
    }
    ctx.Pop();
    return true;
}

}  // namespace

// Works in three passes: record the kind of each usable cell, check each pair's two cells against
// that table, then look for matching blocks that no pair listed. The error is written only on
// refusal.
bool ValidateShapeGrid(const ShapeGrid& grid, const CellKindOf& kindOf, const std::string& source,
                       std::string& error) {
    Problems problems;
    if (grid.From.size() != grid.To.size())
        problems.Add("\"From\" lists " + std::to_string(grid.From.size()) + " cells but \"To\" lists " +
                     std::to_string(grid.To.size()));

    // Each cell's kind, once: the lists below look cells up repeatedly.
    GridMap<CellKind> kinds;
    for (size_t y = 0; y < grid.Rows.size(); ++y) {
        const auto& columns = grid.Rows[y].Columns;
        for (size_t x = 0; x < columns.size(); ++x) {
            const int32_t v = columns[x];
            if (v == 0) continue;
            const GridPosition g{static_cast<int>(x), static_cast<int>(y)};
            if (v < 0) {
                problems.Add("cell " + CellText(g) + " holds " + std::to_string(v) +
                             ": expected 0 (empty) or a grid object number from 1");
                continue;
            }
            // With an empty kindOf every positive value counts as having no template, so a grid
            // with any block is refused.
            const CellKind kind = kindOf ? kindOf(v) : CellKind::NoTemplate;
            if (kind == CellKind::NoTemplate) {
                problems.Add("cell " + CellText(g) + " holds " + std::to_string(v) +
                             ", for which there is no block template");
                continue;
            }
            kinds.TryAdd(g, kind);
        }
    }

    // Where each matching cell was listed first, to name both places of a repeat.
    GridMap<std::string> listedAt;
    // From and To share the one listedAt table, so a cell may appear once across both lists. If
    // From[0] and To[2] name the same cell, the second is reported with both places, and the first
    // place stays on record for further repeats.
    auto checkListed = [&](const char* list, size_t k, const GridPosition& g) {
        const std::string here = Listed(list, k);
        const CellKind* kind = kinds.Find(g);
        if (!kind) {
            problems.Add(here + " names cell " + CellText(g) + ", which holds no block");
            return;
        }
        if (*kind != CellKind::MatchingBlock) {
            problems.Add(here + " names cell " + CellText(g) + ", which holds no matching block");
            return;
        }
        if (const std::string* first = listedAt.Find(g)) {
            problems.Add("cell " + CellText(g) + " is listed twice, as " + *first + " and as " + here);
            return;
        }
        listedAt.TryAdd(g, here);
    };
    // The lists may differ in length, which is already noted as a problem; the shorter one bounds
    // the loop so that both indexings stay in range.
    const size_t pairs = std::min(grid.From.size(), grid.To.size());
    for (size_t k = 0; k < pairs; ++k) {
        if (grid.From[k] == grid.To[k]) {
            problems.Add("pair " + std::to_string(k) + " links cell " + CellText(grid.From[k]) + " to itself");
            continue;
        }
        checkListed("From", k, grid.From[k]);
        checkListed("To", k, grid.To[k]);
    }
    // GridMap enumerates in insertion order, so these problems come out row by row from the top.
    // Other kinds of block need no pair.
    for (const auto& [g, kind] : kinds)
        if (kind == CellKind::MatchingBlock && !listedAt.Contains(g))
            problems.Add("cell " + CellText(g) + " holds a matching block but is in neither From nor To");

    // Victory comes with the last merge, so a board without a pair could never be won.
    if (problems.total == 0 && pairs == 0) problems.Add("no linked pair: the level could never be won");

    if (problems.total == 0) return true;
    error = problems.Join(source);
    return false;
}

// Fills a local grid and moves it to out at the very end, so a refused level leaves the caller's
// grid as it was.
bool ParseLevel(std::string_view text, const std::string& source, const CellKindOf& kindOf, ShapeGrid& out,
                std::string& error) {
    nlohmann::json j;
    if (!engine::json_detail::Parse(text, j, source, error)) return false;
    engine::JsonReadContext ctx(source);
    ShapeGrid grid;
    // The order matters: the short circuit keeps ReadShapeGrid from running on text whose declared
    // sizes or row counts are beyond the limit.
    if (!CheckLevelMembers(j, ctx) || !ReadShapeGrid(j, grid, ctx)) {
        error = ctx.Error();
        return false;
    }
    if (!ValidateShapeGrid(grid, kindOf, source, error)) return false;
    out = std::move(grid);
    return true;
}

// The path is used only to open the file; source is the name ParseLevel puts in its messages. When
// reading fails, the error is the one ReadFile was given to fill.
bool LoadLevelFile(const std::filesystem::path& path, const std::string& source, const CellKindOf& kindOf,
                   ShapeGrid& out, std::string& error) {
    std::string text;
    if (!engine::ReadFile(path, engine::FilePurpose::Level, text, error)) return false;
    return ParseLevel(text, source, kindOf, out, error);
}
