/*
 * Two parts of the level code are tested here without a scene: ShapeGrid::CalculateLinks, which
 * pairs cells at random, and ParseLevel, which turns a level text into a ShapeGrid. The pairing
 * tests run many seeds and check rules that must hold whatever is drawn: no cell used twice and no
 * two orthogonal neighbours paired. The parsing tests are tables of a text and a part of the
 * message it must cause, mostly with one thing wrong each. They also check that a refused text
 * leaves the caller's grid untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Json.h"
#include "gameplay/LevelData.h"
#include "gameplay/ShapeGrid.h"

namespace {

// The cell values of the checks below: 1 a matching block, 2 another kind, anything else none.
CellKind TestKinds(int32_t v) {
    if (v == 1) return CellKind::MatchingBlock;
    if (v == 2) return CellKind::OtherBlock;
    // 0 ends up here as well, yet boards with zeros in them are accepted further down, so
    // ParseLevel must treat an empty cell as such whatever this answers.
    return CellKind::NoTemplate;
}

float Distance(const GridPosition& a, const GridPosition& b) {
    // Orthogonal neighbours are exactly 1 apart and diagonal ones about 1.41, so "greater than 1"
    // rules out the cell itself and its four direct neighbours and nothing else.
    return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
}

// Collects messages in place of printing them, so a test can count them and compare their text.
class QuietLog : public engine::LogHandler {
public:
    std::vector<std::string> lines;
    // The type is dropped, so a warning can be told from an error only by the prefix in the text
    // itself.
    void LogFormat(engine::LogType, const engine::Object*, std::string_view m) override { lines.emplace_back(m); }
    void LogException(const std::exception_ptr& e, const engine::Object*) override {
        lines.push_back(engine::DescribeException(e));
    }
};

class ShapeGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetEngine();
        engine::SetLogHandler(&log);
    }
    // The handler is a member of the fixture, so it must be taken out before the fixture is
    // destroyed, or the engine would keep a pointer to a dead object.
    void TearDown() override { engine::SetLogHandler(nullptr); }
    QuietLog log;
};

TEST_F(ShapeGridTest, CalculateLinksPairsFiveCellsLeavingOneOut) {
    // A plus sign: the centre neighbours every other cell, so it can only pair diagonally.
    const std::vector<GridPosition> cells = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    // The centre is 1 away from each arm, while the arms are 1.41 or 2 from one another. Two pairs
    // can therefore only be made of the four arms, with the centre left over, whichever seed is
    // used.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        // Starts out filled, so finding it empty shows that the call clears it on success.
        std::string why = "unset";
        const GridMap<GridPosition> links = ShapeGrid::CalculateLinks(cells, &why);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_TRUE(why.empty());
        ASSERT_EQ(links.Count(), 2u);
        std::set<std::pair<int, int>> used;
        for (const auto& [a, b] : links) {
            EXPECT_GT(Distance(a, b), 1.0f) << CellText(a) << " - " << CellText(b);
            for (const GridPosition& g : {a, b}) {
                EXPECT_NE(std::find(cells.begin(), cells.end(), g), cells.end());
                // insert reports false for a cell already in the set, which is how a cell used by
                // two pairs is caught.
                EXPECT_TRUE(used.insert({g.x, g.y}).second) << CellText(g) << " paired twice";
            }
        }
        EXPECT_EQ(used.size(), 4u);
    }
}

TEST_F(ShapeGridTest, CalculateLinksOnALargeBoardPairsEveryCellWithACellOfTheBoard) {
    // Forty cells: near the end of a pairing the first pick's hundred tries can all land on
    // cells already paired. The marker it then stands for is no cell of the board and never
    // takes part in a pair; the pairing starts over instead.
    std::vector<GridPosition> cells;
    // Eight by five cells, an even number, so all forty must end up in twenty pairs.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) cells.push_back({x, y});
    // Running out of tries depends on the draws, so many seeds are run to make it likely that some
    // of them go through a restart.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        engine::Random::InitState(seed);
        std::string why;
        const GridMap<GridPosition> links = ShapeGrid::CalculateLinks(cells, &why);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(why.empty()) << why;
        ASSERT_EQ(links.Count(), 20u);
        std::set<std::pair<int, int>> used;
        for (const auto& [a, b] : links) {
            EXPECT_GT(Distance(a, b), 1.0f);
            for (const GridPosition& g : {a, b}) {
                // This is the check that would catch the marker for "no cell found" slipping into
                // a pair.
                EXPECT_NE(std::find(cells.begin(), cells.end(), g), cells.end()) << CellText(g) << " is not a cell";
                EXPECT_TRUE(used.insert({g.x, g.y}).second) << CellText(g) << " paired twice";
            }
        }
    }
}

TEST_F(ShapeGridTest, CalculateLinksGivesUpOnCellsThatCannotPair) {
    struct Case {
        const char* name;
        std::vector<GridPosition> cells;
    };
    // In the second case (1, 0) is 1 away from the other three cells and can pair with none. (0,
    // 0) and (2, 0) could be paired, but the result must still be empty: a pairing that cannot be
    // completed is not handed back in part.
    const std::vector<Case> cases = {
        {"two orthogonal neighbours", {{0, 0}, {1, 0}}},
        {"a T of four, whose stem touches every other cell", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No order of draws can pair these cells, so a single seed is enough.
        engine::Random::InitState(7);
        log.lines.clear();
        std::string why;
        const GridMap<GridPosition> links = ShapeGrid::CalculateLinks(c.cells, &why);
        EXPECT_TRUE(links.Empty());
        EXPECT_NE(why.find("gave up after 1000 restarts"), std::string::npos) << why;
        ASSERT_EQ(log.lines.size(), 1u);
        // The caller and the log get the same words; the log line only adds its prefix.
        EXPECT_EQ(log.lines[0], "Warning: " + why);
    }
}

TEST_F(ShapeGridTest, CalculateLinksOnTooFewCellsPairsNothing) {
    // Fewer than two cells is not a failure: the result is empty as in the test above, but the
    // reason is cleared and nothing is logged.
    for (const std::vector<GridPosition>& cells : {std::vector<GridPosition>{}, {{3, 3}}}) {
        std::string why = "unset";
        EXPECT_TRUE(ShapeGrid::CalculateLinks(cells, &why).Empty());
        EXPECT_TRUE(why.empty());
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(ShapeGridJson, WritesAndReadsBackEveryField) {
    ShapeGrid g;
    g.Width = 3;
    g.Height = 2;
    // The second row is shorter than Width, so the comparison would also notice rows being padded
    // or cut on the way through JSON.
    g.Rows = {{{1, 0, 1}}, {{0, 2}}};
    g.From = {{0, 0}};
    g.To = {{2, 0}};
    ShapeGrid back;
    std::string why;
    ASSERT_TRUE(FromJson(ToJson(g), back, why)) << why;
    EXPECT_EQ(back, g);
}

// A level text with the members a level file must have filled in where the text leaves them
// out, so that each case below fails on what it is about.
std::string WithMembers(const std::string& text) {
    // A text that is no object goes through unchanged, so the case with a bare array still reaches
    // the parser as an array.
    if (text.size() < 2 || text.front() != '{') return text;
    std::string out = "{";
    for (const char* name : {"Width", "Height", "Rows", "From", "To"}) {
        const std::string quoted = std::string("\"") + name + "\"";
        // The name is looked for anywhere in the text, at any depth, not only among the outermost
        // members.
        if (text.find(quoted) != std::string::npos) continue;
        out += quoted;
        out += name[0] == 'W' || name[0] == 'H' ? ": 9, " : ": [], ";
    }
    // The text follows without its opening brace, after added members that each end in a comma. So
    // {"Rows": []} becomes {"Width": 9, "Height": 9, "From": [], "To": [], "Rows": []}. The text
    // must have a member of its own, or a comma would be left before the closing brace.
    out.append(text, 1, std::string::npos);
    return out;
}

TEST(LevelFile, RefusesMalformedShapesNamingFileAndMember) {
    struct Case {
        const char* text;
        const char* expected;  // the whole message, or its distinctive part
    };
    // 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0 and pass for an empty
    // cell, so it must be refused by its size.
    const std::vector<Case> cases = {
        {R"({"Rows": [{"Columns": [1, "x"]}]})",
         R"(L.json: member "Rows[0].Columns[1]": expected)"},
        {R"({"Rows": [[1, 1]]})", R"(L.json: member "Rows[0]": expected an object)"},
        {R"({"Rows": [{"Columns": 1}]})", R"(L.json: member "Rows[0].Columns": expected an array)"},
        {R"({"Rows": [{"Columns": [1.5]}]})", R"(L.json: member "Rows[0].Columns[0]")"},
        {R"({"Rows": [{"Columns": [4294967296]}]})", R"(L.json: member "Rows[0].Columns[0]")"},
        {R"({"Rows": {"Columns": [1]}})", R"(L.json: member "Rows": expected an array)"},
        {R"({"Rows": [{"Columns": [1, 1]}], "From": [{"x": 0}], "To": [{"x": 1, "y": 0}]})",
         R"(L.json: member "From[0]": grid position lacks "y")"},
        {R"({"Rows": [{"Columns": [1, 1]}], "From": [[0, 0, 1]], "To": [[1, 0]]})",
         R"(L.json: member "From[0]": expected a grid position [x, y])"},
        {R"({"Rows": [{"Columns": [1, 0, 1, 0, 1]}], "From": [[0, 0], [4, 0]], "To": [[2, 0]]})",
         R"(L.json: "From" lists 2 cells but "To" lists 1)"},
        {R"({"Rows": [{"Columns": [1, 0, 1]}], "Width": "3"})", R"(L.json: member "Width": expected)"},
        {R"({"Rows": [)", "L.json"},
        {R"([1, 2])", "L.json: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShapeGrid out;
        out.Width = 42;
        std::string error;
        EXPECT_FALSE(ParseLevel(WithMembers(c.text), "L.json", TestKinds, out, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(out.Width, 42) << "a refused level must leave the target alone";
    }
}

// Every member is required, and the sizes are checked before anything is sized by them.
TEST(LevelFile, RefusesMissingMembersAndSizesOutOfRange) {
    // Holds no braces and no sizes, so each case can wrap it with a Width and Height of its own
    // while the rest stays valid.
    const std::string full = R"("Rows": [{"Columns": [1, 0, 1]}], "From": [[0, 0]], "To": [[2, 0]])";
    struct Case {
        std::string text;
        const char* expected;
    };
    // The huge sizes test the conversion as well as the range: 18446744073709551615 is the largest
    // unsigned 64-bit number and would turn into -1 if forced into a signed one. NaN is not valid
    // JSON, so there only the file name is expected in the message.
    const std::vector<Case> cases = {
        {"{\"Height\": 1, " + full + "}", R"(L.json: missing member "Width")"},
        {"{\"Width\": 3, " + full + "}", R"(L.json: missing member "Height")"},
        {R"({"Width": 3, "Height": 1, "From": [], "To": []})", R"(L.json: missing member "Rows")"},
        {R"({"Width": 3, "Height": 1, "Rows": [], "To": []})", R"(L.json: missing member "From")"},
        {R"({"Width": 3, "Height": 1, "Rows": [], "From": []})", R"(L.json: missing member "To")"},
        {"{\"Width\": 0, \"Height\": 1, " + full + "}", R"(L.json: member "Width": expected a whole number from 1 to 64, got 0)"},
        {"{\"Width\": 3, \"Height\": -2, " + full + "}", R"(member "Height": expected a whole number from 1 to 64, got -2)"},
        {"{\"Width\": 65, \"Height\": 1, " + full + "}", R"(member "Width": expected a whole number from 1 to 64, got 65)"},
        {"{\"Width\": 3, \"Height\": 1e30, " + full + "}", R"(member "Height": expected a whole number)"},
        {"{\"Width\": 3, \"Height\": 18446744073709551615, " + full + "}", R"(member "Height": expected a whole number from 1 to 64)"},
        {"{\"Width\": 3.5, \"Height\": 1, " + full + "}", R"(member "Width": expected a whole number)"},
        {R"({"Width": 3, "Height": NaN, "Rows": [], "From": [], "To": []})", "L.json"},
        {R"({"Width": 3, "Height": 1, "Rows": [{"Columns": [1, 0, 1]}], "From": [[0, 0]], "To": [[2, 0], [1, 0]]})",
         R"("From" lists 1 cells but "To" lists 2)"},
        {R"({"Width": 3, "Height": 1, "Rows": [{"Columns": [1, 9, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         "cell (1, 0) holds 9, for which there is no block template"},
        {R"({"Width": 3, "Height": 1, "Rows": [{"Columns": [1, 0, 1]}], "From": [[0, 0]], "To": [[7, -3]]})",
         "To[0] names cell (7, -3), which holds no block"},
        {R"({"Width": 3, "Height": 1, "Rows": [{"Columns": [1, 0, 1]}], "From": [[1, 0]], "To": [[2, 0]]})",
         "From[0] names cell (1, 0), which holds no block"},
    };
    // Width and Height are within range here, so the only fault is that more rows are listed than
    // a level may have: 65, one over the limit.
    std::string many = R"({"Width": 64, "Height": 64, "From": [], "To": [], "Rows": [)";
    for (int y = 0; y < 65; ++y) many += std::string(y ? "," : "") + R"({"Columns": [0]})";
    std::string wide = R"({"Width": 64, "Height": 1, "From": [], "To": [], "Rows": [{"Columns": [0)";
    // One zero is already in the text, and 64 more make a row of 65 cells.
    for (int x = 0; x < 64; ++x) wide += ",0";
    std::vector<Case> all = cases;
    all.push_back({many + "]}", R"(member "Rows": lists 65 rows; a level has at most 64)"});
    all.push_back({wide + "]}]}", R"(member "Rows[0].Columns": lists 65 cells; a row has at most 64)"});
    for (const Case& c : all) {
        // The two generated texts are long, so the trace shows only their beginning.
        SCOPED_TRACE(c.text.substr(0, 120));
        ShapeGrid out;
        std::string error;
        EXPECT_FALSE(ParseLevel(c.text, "L.json", TestKinds, out, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(out.Rows.empty());
    }
}

TEST(LevelFile, RefusesInconsistentBoardsNamingTheCell) {
    // Rows shared by most cases: two matching blocks at (0,0) and (2,0), another kind at (1,1).
    const char* rows = R"("Rows": [{"Columns": [1, 0, 1]}, {"Columns": [0, 2, 1]}])";
    struct Case {
        std::string links;
        const char* expected;
    };
    // The messages tell apart a cell of another kind, (1, 1), from an empty one, (1, 0), and from
    // one off the board, (9, 9). The last two both read as holding no block.
    const std::vector<Case> cases = {
        {R"("From": [[0, 0]], "To": [[2, 0]])", "cell (2, 1) holds a matching block but is in neither From nor To"},
        {R"("From": [[0, 0], [2, 1]], "To": [[2, 0], [1, 1]])", "To[1] names cell (1, 1), which holds no matching block"},
        {R"("From": [[0, 0], [2, 1]], "To": [[2, 0], [1, 0]])", "To[1] names cell (1, 0), which holds no block"},
        {R"("From": [[0, 0], [2, 1]], "To": [[2, 0], [9, 9]])", "To[1] names cell (9, 9), which holds no block"},
        {R"("From": [[0, 0], [2, 1]], "To": [[2, 0], [0, 0]])", "cell (0, 0) is listed twice, as From[0] and as To[1]"},
        {R"("From": [[0, 0], [2, 1]], "To": [[2, 0], [2, 1]])", "pair 1 links cell (2, 1) to itself"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("{") + rows + ", " + c.links + "}";
        SCOPED_TRACE(text);
        ShapeGrid out;
        std::string error;
        EXPECT_FALSE(ParseLevel(WithMembers(text), "Level7.json", TestKinds, out, error));
        // The words after the file name mark a text that could be read but whose board does not
        // fit together, as opposed to a malformed member.
        EXPECT_EQ(error.rfind("Level7.json: level refused: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(out.Rows.empty());
    }

    struct ValueCase {
        const char* text;
        const char* expected;
    };
    // A negative value gets a message of its own, although TestKinds would answer NoTemplate for
    // it just as for 3. The last two cases name no From or To, so WithMembers adds empty lists and
    // the level has no pair.
    const std::vector<ValueCase> values = {
        {R"({"Rows": [{"Columns": [1, 3, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         "cell (1, 0) holds 3, for which there is no block template"},
        {R"({"Rows": [{"Columns": [1, -1, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         "cell (1, 0) holds -1: expected 0 (empty) or a grid object number from 1"},
        {R"({"Rows": [{"Columns": [2, 0, 2]}]})", "no linked pair: the level could never be won"},
        {R"({"Rows": []})", "no linked pair"},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.text);
        ShapeGrid out;
        std::string error;
        EXPECT_FALSE(ParseLevel(WithMembers(c.text), "Level7.json", TestKinds, out, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(LevelFile, AcceptsAConsistentBoardWithRowsOfDifferentLengths) {
    // Positions may be written as objects or as arrays, even within one list, and a member the
    // parser does not know is passed over. The third row has four cells although Width is 3, and
    // is accepted with a link to its last cell.
    const char* text = R"({"Width": 3, "Height": 3,
        "Rows": [{"Columns": [1, 0, 1]}, {"Columns": [0, 2]}, {"Columns": [1, 0, 0, 1]}],
        "From": [{"x": 0, "y": 0}, [3, 2]], "To": [{"x": 2, "y": 0}, [0, 2]], "Comment": "ignored"})";
    ShapeGrid out;
    std::string error;
    ASSERT_TRUE(ParseLevel(text, "Good.json", TestKinds, out, error)) << error;
    EXPECT_EQ(out.Rows.size(), 3u);
    EXPECT_EQ(out.CellValue({3, 2}), 1);
    // Row 1 has only two cells, so x = 3 lies past its end. That and a negative x both read as 0,
    // the same as an empty cell, so a caller may ask about positions beyond a row.
    EXPECT_EQ(out.CellValue({3, 1}), 0);
    EXPECT_EQ(out.CellValue({-1, 0}), 0);
    EXPECT_EQ(out.To[1], GridPosition(0, 2));
}

}  // namespace
