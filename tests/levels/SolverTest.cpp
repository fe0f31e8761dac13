// The solver's answers on small boards whose answers are known by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/templates/BoardTemplates.h"
#include "engine/app/FrameLoop.h"
#include "tools/levels/Model.h"

namespace {

using levels::Board;
using levels::Solution;

// Picture legend: a letter is a matching block (first cell From, second To), M moving, D death,
// F freeze, V void, . empty.
ShapeGrid Shape(const std::vector<std::string>& rows) {
    // Builds the grid row by row, with x as the column and y counting down from the top row. A
    // letter's first cell waits in first until the same letter turns up again, and the two cells
    // then become a pair.
    ShapeGrid shape;
    std::vector<std::pair<char, GridPosition>> first;
    std::vector<std::pair<char, std::pair<GridPosition, GridPosition>>> pairs;
    for (size_t y = 0; y < rows.size(); ++y) {
        ShapeGridElement row;
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            const GridPosition g{static_cast<int>(x), static_cast<int>(y)};
            int32_t v = 0;
            switch (c) {
                case 'M': v = 2; break;
                case 'D': v = 3; break;
                case 'F': v = 4; break;
                case 'V': v = 5; break;
                case '.': v = 0; break;
                // Any character outside the legend counts as a letter. One that appears once still
                // fills its cell with 1 but adds no From or To entry.
                default: {
                    v = 1;
                    auto it = std::find_if(first.begin(), first.end(), [c](auto& p) { return p.first == c; });
                    if (it == first.end()) first.push_back({c, g});
                    else pairs.push_back({c, {it->second, g}});
                }
            }
            row.Columns.push_back(v);
        }
        shape.Rows.push_back(row);
    }
    // Pairs are completed in the order their second cells are read, so sorting makes the order
    // depend on the letters. In {"abMb", "..a.", ".VVV"} b closes first at (3, 0) and a later at
    // (2, 1), yet a comes first: From is (0, 0), (1, 0) and To is (2, 1), (3, 0).
    std::sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [c, p] : pairs) {
        shape.From.push_back(p.first);
        shape.To.push_back(p.second);
    }
    return shape;
}

class SolverTest : public ::testing::Test {
protected:
    void SetUp() override { content::RegisterBoardTemplates(); }
    void TearDown() override { engine::ResetEngine(); }
    Board Make(const std::vector<std::string>& rows) {
        Board b;
        std::string error;
        // EXPECT is used because an ASSERT returns without a value, which a function returning
        // Board cannot do.
        EXPECT_TRUE(levels::MakeBoard(Shape(rows), 0.7f, b, error)) << error;
        return b;
    }
};

struct Known {
    const char* name;
    std::vector<std::string> rows;
    Solution::Result result;
    int par;  // for winnable boards
};

TEST_F(SolverTest, AnswersBoardsWhoseAnswerIsKnown) {
    const std::vector<Known> table = {
        {"a clear pair needs no move", {"a.a"}, Solution::Winnable, 0},
        {"one moving block in the way", {"aMa", "VVV"}, Solution::Winnable, 1},
        {"two in a row", {"aMMa", "VVVV"}, Solution::Winnable, 2},
        {"a moving block walled in cannot leave", {"FFF", "aMa", "FFF"}, Solution::NotWinnable, 0},
        {"ice never moves and the link is too short to go round", {"aFa", "V.V"}, Solution::NotWinnable, 0},
        {"a block slid into a free cell sees its partner", {"aF.", "VVa"}, Solution::Winnable, 1},
        {"a pair in the way merges first and frees the other", {"abMb", "..a.", ".VVV"}, Solution::Winnable, 1},
        {"two pairs rushing across each other jam", {"a.b", "...", "b.a"}, Solution::NotWinnable, 0},
        {"a death block whose support goes falls off the board", {"aDa", "VMV", "V.V"}, Solution::Winnable, 1},
    };
    // The checks are EXPECTs, so one wrong board does not hide the results of the ones after it.
    // The par of 0 in the NotWinnable rows is not compared.
    for (const Known& k : table) {
        const Solution s = levels::Solve(Make(k.rows));
        EXPECT_EQ(s.result, k.result) << k.name << ": " << levels::Describe(s);
        if (k.result == Solution::Winnable) {
            EXPECT_EQ(static_cast<int>(s.moves.size()), k.par) << k.name;
        }
        // A negative answer must also say why, since Describe and the level tools' messages are of
        // little use without a reason.
        if (k.result == Solution::NotWinnable) {
            EXPECT_FALSE(s.reason.empty()) << k.name;
        }
    }
}

// Removing the top moving block first drops the death block onto the bottom pair's row, where
// it rests on the ice for good: only the other order wins.
TEST_F(SolverTest, OnlyOneOrderWinsWhenADeathBlockFalls) {
    const Board b = Make({"...D...", "a..M..a", "b..M..b", "VVVFVVV"});
    const Solution s = levels::Solve(b);
    ASSERT_EQ(s.result, Solution::Winnable) << levels::Describe(s);
    ASSERT_EQ(s.moves.size(), 2u);
    // Cells are (x, y) with y counting down, so (3, 2) is the M in the row of the b pair.
    EXPECT_EQ(s.moves[0].Press, GridPosition(3, 2)) << "the bottom block goes first";

    const levels::State start = levels::Initial(b);
    // Plays the losing order by hand: the upper M at (3, 1) goes to the free cell (1, 1), two
    // columns to its left.
    const auto greedy = levels::Apply(b, start, {{3, 1}, {1, 1}});
    // Apply has to accept the move before its result can be dereferenced below.
    ASSERT_TRUE(greedy);
    // The third argument makes the search start from the position after that move instead of the
    // initial one, which shows that the move itself loses the win.
    EXPECT_EQ(levels::Solve(b, 200000, &*greedy).result, Solution::NotWinnable);
}

TEST_F(SolverTest, SaysUndecidedRatherThanGuessingPastItsLimit) {
    // With a limit of 2 states the search stops before it has an answer. That must stay distinct
    // from NotWinnable, which claims that no win exists, and the description must name the limit
    // that was reached.
    const Solution s = levels::Solve(Make({"aMMMa", "VVVVV"}), 2);
    EXPECT_EQ(s.result, Solution::Undecided);
    EXPECT_NE(levels::Describe(s).find("undecided after 2 states"), std::string::npos);
}

}  // namespace
