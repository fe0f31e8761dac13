// Every shipped level, proved: its file records the shortest win the solver finds, and those
// moves, played as touches through the real game, win it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/templates/BoardTemplates.h"
#include "engine/app/FrameLoop.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/Replay.h"

namespace {

const std::string kLevels = std::string(TETHER_SOURCE_DIR) + "/content/levels/";

// Parsing runs with exceptions turned off, so an absent or malformed levels.json gives a discarded
// value that fails is_object and ends as an empty list. Entries that are not strings are skipped.
std::vector<std::string> ShippedLevels() {
    std::ifstream f(kLevels + "levels.json");
    const nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    std::vector<std::string> names;
    if (j.is_object() && j.contains("Levels"))
        for (const auto& n : j["Levels"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { content::RegisterBoardTemplates(); }
    void TearDown() override { engine::ResetEngine(); }
};

TEST_P(ShippedLevel, IsSolvedAtItsParAndItsMovesWinInTheGame) {
    const std::string file = kLevels + GetParam();
    levels::LevelFile level;
    levels::Board board;
    std::string error;
    ASSERT_TRUE(levels::ReadLevel(file, level, error)) << error;
    ASSERT_TRUE(levels::BoardOf(level, board, error)) << error;
    // The par is optional and is dereferenced below, so a level without one has to stop here.
    ASSERT_TRUE(level.par) << "no \"Par\"";
    EXPECT_EQ(static_cast<size_t>(*level.par), level.moves.size());
    ASSERT_FALSE(level.moves.empty()) << "the tutorial hand needs a first move";

    // Running out of the 200000 states gives Undecided, which fails this check just as NotWinnable
    // does.
    const levels::Solution s = levels::Solve(board, 200000);
    ASSERT_EQ(s.result, levels::Solution::Winnable) << levels::Describe(s);
    // Lengths are compared, not the moves themselves, so the file may record a different winning
    // line of the same length.
    EXPECT_EQ(static_cast<int>(s.moves.size()), *level.par) << "the recorded par is not the shortest";

    const levels::ReplayResult r = levels::Replay(file, level.moves);
    EXPECT_TRUE(r.won) << r.error << " " << r.merges << " of " << r.pairs << " pairs merged";
}

// Test names may hold ASCII letters, digits and underscores, and must be unique within the suite.
// The text before the first dot is kept, so "a-1.json" becomes "a_1"; with no dot, find gives npos
// and the whole name is used.
std::string Name(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param.substr(0, info.param.find('.'));
    // The cast matters because isalnum is undefined for a negative char.
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(ShippedLevels()), Name);

TEST(ShippedLevels, AreAtLeastAHundred) { EXPECT_GE(ShippedLevels().size(), 100u); }

}  // namespace
