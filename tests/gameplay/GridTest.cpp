/*
 * Checks how a level shape becomes a board: its scale, the order and centring of its cells, and
 * the table of free and busy cells. The expected numbers rest on the fixture's known
 * configuration, whose scale of 1 puts neighbouring cells one unit apart.
 */
#include <cmath>

#include "BoardFixture.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

namespace boardtest {
namespace {

using engine::Vec3;

// The scale lies on the straight line through the two reference points, width 3 at scale 1 and
// width 4 at 0.8, and runs on beyond both. Width 5 gives 1 - 2 * 0.2 = 0.6, and width 1 gives 1.4.
TEST_F(BoardTest, ScaleFactorFollowsTheWidthOfOccupiedColumns) {
    config->ReferenseWidth = 3;
    config->ReferenseScale = 1;
    config->SecondReferenseWidth = 4;
    config->SecondReferenseScale = 0.8f;
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> rows;
        float expected;
    };
    const std::vector<Case> cases = {
        {"columns 1 to 5", {{0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}}, 0.6f},
        {"one column", {{0, 1}, {0, 1}, {0, 2}}, 1.4f},
        {"trailing and leading empty cells do not widen", {{0, 0, 1, 1, 1, 0, 0}}, 1.0f},
        {"rows of different lengths", {{1}, {0, 0, 0, 1}}, 0.8f},
        {"no occupied cell: width -999", {{0, 0}, {}}, 1.0f + (-999.0f - 3.0f) * (0.8f - 1.0f) / (4.0f - 3.0f)},
    };
    Build(Shape({{1, 2, 1}}, {{0, 0}}, {{2, 0}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GameSequence::ScaleFactorOf(Shape(c.rows, {}, {})), c.expected, 1e-4f);
    }
}

TEST_F(BoardTest, CellsRunRowByRowAndTheBoardIsCentredUnderTheScreen) {
    // The camera looks at (3, 2) on the board plane; the grid parent starts off the plane.
    const ShapeGrid shape = Shape({{0, 1, 1}, {1, 0, 0}}, {{1, 0}}, {{0, 1}});
    Build(shape, {3, 2, -10});
    // Empty cells are left out, and a position is column first, then row.
    EXPECT_EQ(sequence->GridPositions(), (std::vector<GridPosition>{{1, 0}, {2, 0}, {0, 1}}));

    const Vec3 parent = gridParent->GetTransform().Position();
    EXPECT_NEAR(parent.x, 3, 1e-4f);
    EXPECT_NEAR(parent.y, 2, 1e-4f);
    EXPECT_EQ(parent.z, 0);

    const auto& world = sequence->WorldPositions();
    ASSERT_EQ(world.size(), 3u);
    // Before centring the points are (1, 0), (2, 0) and (0, -1); centring keeps their offsets
    // and puts their mean (not the middle of their bounding box) on the grid parent.
    const Vec3 before[] = {{1, 0, 0}, {2, 0, 0}, {0, -1, 0}};
    // Offsets from the first point cancel the shift made by centring. The mean of the three points
    // is (1, -1/3), while the middle of their box is (1, -1/2), so the two rules give different
    // boards here.
    for (size_t i = 0; i < 3; ++i) {
        const Vec3 offset = world[i] - world[0];
        const Vec3 expected = before[i] - before[0];
        EXPECT_NEAR(offset.x, expected.x, 1e-5f);
        EXPECT_NEAR(offset.y, expected.y, 1e-5f);
    }
    const Vec3 mean = Tarvo::Utils::ExtensionMethods::Average(world);
    EXPECT_NEAR(mean.x, parent.x, 1e-4f);
    EXPECT_NEAR(mean.y, parent.y, 1e-4f);
    EXPECT_NEAR(mean.z, 0, 1e-6f);

    // Each block stands on its cell's world point.
    for (size_t i = 0; i < 3; ++i) {
        const engine::Vec2 p = sequence->Blocks()[i]->Position();
        EXPECT_NEAR(p.x, world[i].x, 1e-4f);
        EXPECT_NEAR(p.y, world[i].y, 1e-4f);
    }
}

TEST_F(BoardTest, SwapTableAnswersOnlyForCellsOfTheShape) {
    Build(Shape({{1, 2, 1}}, {{0, 0}}, {{2, 0}}));
    const size_t entries = sequence->SwapPositions().Count();
    EXPECT_EQ(entries, 3u);
    for (const auto& [cell, free] : sequence->SwapPositions()) EXPECT_FALSE(free) << CellText(cell);

    // One cell beyond each side of the single row: right, below, left and above.
    const GridPosition outside[] = {{3, 0}, {0, 1}, {-1, 0}, {1, -1}};
    for (const GridPosition& g : outside) {
        SCOPED_TRACE(CellText(g));
        sequence->SetPositionIsFree(g);
        EXPECT_FALSE(sequence->IsFreePosition(g));
        sequence->SetPositionIsBusy(g);
        // Starting from 7 shows that a failed lookup really writes zeros.
        Vec3 w{7, 7, 7};
        EXPECT_FALSE(sequence->GetWorldPosition(g, w));
        EXPECT_EQ(w, Vec3(0, 0, 0));
    }
    // Marking a cell outside the shape must not add it to the table.
    EXPECT_EQ(sequence->SwapPositions().Count(), entries);

    sequence->SetPositionIsFree({1, 0});
    EXPECT_TRUE(sequence->IsFreePosition({1, 0}));
    sequence->SetPositionIsBusy({1, 0});
    EXPECT_FALSE(sequence->IsFreePosition({1, 0}));
    Vec3 w;
    EXPECT_TRUE(sequence->GetWorldPosition({2, 0}, w));
    EXPECT_EQ(w, sequence->WorldPositions()[2]);
}

}  // namespace
}  // namespace boardtest
