/*
 * Holds the board's cell lookup, the random pairing of cells and the JSON form of a grid.
 * CalculateLinks draws cells through GetUnusedBlock until all are paired, and starts over when a
 * draw leaves it stuck. Reading goes from FromJson through ReadShapeGrid to the position helpers,
 * which fill local copies and hand them over only on success, while the context tracks the path
 * for error messages. ToJson writes a form that ReadShapeGrid accepts.
 */
#include "gameplay/ShapeGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/random/Random.h"
#include "engine/resources/Json.h"
#include "presentation/Debug.h"

namespace {

bool IsProcessed(const std::vector<GridPosition>& processed, const GridPosition& g) {
    return std::find(processed.begin(), processed.end(), g) != processed.end();
}

// Straight-line distance in cells: 1 for orthogonal neighbours, about 1.41 for diagonal ones.
float Distance(const GridPosition& a, const GridPosition& b) {
    const float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
    const float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Accepts a cell as [x, y] or as an object with x and y; `out` changes only when both coordinates
// were read.
bool ReadPosition(const nlohmann::json& j, GridPosition& out, engine::JsonReadContext& ctx) {
    using engine::json_detail::ReadValue;
    GridPosition g = out;
    if (j.is_array()) {
        if (j.size() != 2)
            return ctx.Fail("expected a grid position [x, y], got an array of " + std::to_string(j.size()));
        ctx.PushIndex(0);
        bool ok = ReadValue(j[0], g.x, ctx);
        ctx.Pop();
        if (!ok) return false;
        ctx.PushIndex(1);
        ok = ReadValue(j[1], g.y, ctx);
        ctx.Pop();
        if (!ok) return false;
    } else if (j.is_object()) {
        // A cell needs both coordinates: a missing one would silently mean column or row 0.
        for (const char* axis : {"x", "y"}) {
            auto it = j.find(axis);
            if (it == j.end()) return ctx.Fail(std::string("grid position lacks \"") + axis + "\"");
            ctx.PushMember(axis);
            bool ok = ReadValue(*it, axis[0] == 'x' ? g.x : g.y, ctx);
            ctx.Pop();
            if (!ok) return false;
        }
    } else {
        return ctx.Fail(std::string("expected a grid position {\"x\": .., \"y\": ..}, got ") +
                        engine::json_detail::KindOf(j));
    }
    out = g;
    return true;
}

// A missing list is no error and leaves `out` as it was. A bad entry ends the loop, and the
// partial list is dropped.
bool ReadPositions(const nlohmann::json& j, const char* name, std::vector<GridPosition>& out,
                   engine::JsonReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    ctx.PushMember(name);
    bool ok = engine::json_detail::ExpectArray(*it, ctx);
    std::vector<GridPosition> list;
    for (size_t i = 0; ok && i < it->size(); ++i) {
        GridPosition g{0, 0};
        ctx.PushIndex(i);
        ok = ReadPosition((*it)[i], g, ctx);
        ctx.Pop();
        list.push_back(g);
    }
    ctx.Pop();
    if (ok) out = std::move(list);
    return ok;
}

}  // namespace

// Rows may differ in length, so x is checked against its own row. Anything outside the grid reads
// as 0, the same as an empty cell.
int32_t ShapeGrid::CellValue(const GridPosition& g) const {
    if (g.y < 0 || static_cast<size_t>(g.y) >= Rows.size()) return 0;
    const auto& columns = Rows[static_cast<size_t>(g.y)].Columns;
    if (g.x < 0 || static_cast<size_t>(g.x) >= columns.size()) return 0;
    return columns[static_cast<size_t>(g.x)];
}

// Draws at random until a cell is neither processed, nor `compareBlock`, nor within distance 1 of
// it. From (2, 3), the cell (2, 4) is refused and (3, 4) is allowed. NO_BLOCK after 100 draws
// means none was hit, which does not prove that none exists.
GridPosition ShapeGrid::GetUnusedBlock(const std::vector<GridPosition>& blocks,
                                       const std::vector<GridPosition>& processedBlocks,
                                       const GridPosition& compareBlock) {
    if (blocks.empty()) return NO_BLOCK;
    const int count = static_cast<int>(blocks.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const GridPosition& candidate = blocks[static_cast<size_t>(engine::Random::Range(0, count))];
        if (IsProcessed(processedBlocks, candidate)) continue;
        if (candidate == compareBlock) continue;
        if (compareBlock != NO_BLOCK && Distance(candidate, compareBlock) <= 1.0f) continue;
        return candidate;
    }
    return NO_BLOCK;
}

// Pairs the cells at random. An empty map can mean failure or simply no cells: `why`, if given,
// holds the reason after a failure and is cleared otherwise.
GridMap<GridPosition> ShapeGrid::CalculateLinks(const std::vector<GridPosition>& blocks, std::string* why) {
    const int total = static_cast<int>(blocks.size());
    int remaining = total;
    std::vector<GridPosition> processed;
    GridMap<GridPosition> result;
    int restarts = 0;
    while (remaining >= 1) {
        const GridPosition a = GetUnusedBlock(blocks, processed, NO_BLOCK);
        const GridPosition b = GetUnusedBlock(blocks, processed, a);
        // A missed first pick with cells still to pair would otherwise pair the marker itself
        // with a real cell; it is as much a dead end as a missing partner.
        const bool deadEnd = remaining > 1 && (b == NO_BLOCK || a == NO_BLOCK);
        if (deadEnd) {
            // The limit counts restarts: that many are made, and the next dead end gives up.
            if (++restarts > MAX_LINK_RESTARTS) {
                std::string reason = "CalculateLinks gave up after " + std::to_string(MAX_LINK_RESTARTS) +
                                     " restarts: no partner was found for " +
                                     (a == NO_BLOCK ? std::string("any remaining cell") : "cell " + CellText(a)) +
                                     " among " + std::to_string(remaining - 1) +
                                     " unpaired cells (partners must not be the same cell or orthogonal "
                                     "neighbours)";
                Debug::LogWarning(reason);
                if (why) *why = std::move(reason);
                return {};
            }
            // All pairs are dropped, not just the last, because earlier picks may have left only
            // cells that cannot be partners, such as two neighbours.
            processed.clear();
            result.Clear();
            remaining = total;
            continue;
        }
        // The last cell of an odd count is marked processed but gets no entry in the result.
        if (a != NO_BLOCK) processed.push_back(a);
        if (b != NO_BLOCK && a != NO_BLOCK) {
            processed.push_back(b);
            result.TryAdd(a, b);
        }
        // Five cells run 5, 3, 1, -1: two pairs, then a round for the single cell.
        remaining -= 2;
    }
    if (why) why->clear();
    return result;
}

bool ReadShapeGrid(const nlohmann::json& j, ShapeGrid& out, engine::JsonReadContext& ctx) {
    using engine::json_detail::ReadValue;
    if (!engine::json_detail::ExpectObject(j, ctx)) return false;
    // Works on a copy, so a failure leaves `out` whole and members missing from the JSON keep the
    // values `out` already had.
    ShapeGrid g = out;
    for (const char* name : {"Width", "Height"}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        ctx.PushMember(name);
        bool ok = ReadValue(*it, name[0] == 'W' ? g.Width : g.Height, ctx);
        ctx.Pop();
        if (!ok) return false;
    }
    if (auto it = j.find("Rows"); it != j.end()) {
        ctx.PushMember("Rows");
        if (!engine::json_detail::ExpectArray(*it, ctx)) return false;
        std::vector<ShapeGridElement> rows;
        rows.reserve(it->size());
        for (size_t y = 0; y < it->size(); ++y) {
            const nlohmann::json& row = (*it)[y];
            ctx.PushIndex(y);
            if (!engine::json_detail::ExpectObject(row, ctx)) return false;
            ShapeGridElement element;
            // A row without Columns stays in the list as an empty row, so the rows after it keep
            // their y.
            if (auto c = row.find("Columns"); c != row.end()) {
                ctx.PushMember("Columns");
                if (!ReadValue(*c, element.Columns, ctx)) return false;
                ctx.Pop();
            }
            ctx.Pop();
            rows.push_back(std::move(element));
        }
        ctx.Pop();
        g.Rows = std::move(rows);
    }
    if (!ReadPositions(j, "From", g.From, ctx)) return false;
    if (!ReadPositions(j, "To", g.To, ctx)) return false;
    // From and To are matched by index, so their lengths must agree. The check follows both reads
    // and also covers a list kept from `out` because the JSON lacks it.
    if (g.From.size() != g.To.size())
        return ctx.Fail("\"From\" lists " + std::to_string(g.From.size()) + " cells but \"To\" lists " +
                        std::to_string(g.To.size()) + "; each From cell needs its To partner");
    out = std::move(g);
    return true;
}

// `why` is written only on failure; `out` is then unchanged.
bool FromJson(const nlohmann::json& j, ShapeGrid& out, std::string& why) {
    engine::JsonReadContext ctx("");
    if (ReadShapeGrid(j, out, ctx)) return true;
    why = ctx.Error();
    return false;
}

// Writes each member even when its list is empty, so reading the result back replaces all of a
// grid's old values. Positions use the object form with x and y.
nlohmann::json ToJson(const ShapeGrid& grid) {
    nlohmann::json j = nlohmann::json::object();
    j["Width"] = grid.Width;
    j["Height"] = grid.Height;
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : grid.Rows) rows.push_back({{"Columns", r.Columns}});
    j["Rows"] = std::move(rows);
    auto positions = [](const std::vector<GridPosition>& list) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& g : list) a.push_back({{"x", g.x}, {"y", g.y}});
        return a;
    };
    j["From"] = positions(grid.From);
    j["To"] = positions(grid.To);
    return j;
}
