/*
 * Lays out small grids by running the layout directly and compares where the children end up,
 * measured from the group's upper-left corner. The first test takes its expected positions from a
 * table worked out by hand, the second takes them from the plain grid given the same settings, and
 * the third feeds in settings no grid can be built from. MakeGrid builds the scene for all of them
 * and leaves the new group in the fixture, so ResetEngine has to come before it, and pointers from
 * an earlier round must not be used afterwards.
 */
#include <cmath>

#include "ui/UiFixture.h"
#include "engine/ui/LayoutGroup.h"
#include "presentation/Levels/ItemsGridLayoutGroup.h"

using namespace engine;

namespace {

using G = GridLayoutGroup;

class ItemsGridLayoutTest : public uitest::UiTest {
protected:
    // A child measured from the group's upper-left corner (x right, y down).
    static Vec2 FromTopLeft(SceneObject* group, SceneObject* child) {
        const UiRect g = group->GetComponent<RectTransform>()->WorldRect();
        const UiRect c = child->GetComponent<RectTransform>()->WorldRect();
        // World y grows upwards, so the top edge is YMax and the distance down is the group's top
        // minus the child's top.
        return {c.x - g.x, g.YMax() - c.YMax()};
    }
    // The grid type is a parameter so that the plain grid and the one under test get exactly the
    // same group, cells and children.
    template <class Grid>
    Grid* MakeGrid(Vec2 size, int children, std::vector<SceneObject*>& kids) {
        SceneObject* canvas = MakeCanvas();
        group = Box(canvas, "Grid", 0, 0, size.x, size.y);
        auto* grid = group->AddComponent<Grid>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        kids.clear();
        // Children start at 10 x 10, unlike any cell used here, so a size of 100 x 50 afterwards
        // shows that the layout set it.
        for (int i = 0; i < children; ++i) kids.push_back(Box(group, std::to_string(i), 0, 0, 10, 10));
        return grid;
    }
    SceneObject* group = nullptr;
};

// Cells of 100 x 50 with spacing 10, five children (seven for one case) unless a case says so.
TEST_F(ItemsGridLayoutTest, AnIncompleteLastLineIsAlignedOnItsOwn) {
    struct Case {
        const char* name;
        Vec2 size;
        // Padding is taken off before aligning. With 20 on the left of a 360 wide group, 340
        // remain; three columns need 320, so the first one starts at 20 + 20 / 2 = 30. The short
        // line of two needs 210 and starts at 20 + 130 / 2 = 85.
        UiPadding padding;
        G::Corner corner;
        G::Axis axis;
        G::Constraint constraint;
        // Columns or rows, depending on the constraint. The flexible case passes 0 and lets the
        // width decide: three columns need 320 of 330, a fourth would need 430.
        int count;
        TextAnchor alignment;
        int children;
        // In child order, so a start corner or axis that changes the filling order shows up as
        // reordered positions.
        std::vector<Vec2> expected;
    };
    // In a 330 wide group three columns take 3 * 100 + 2 * 10 = 320, so centring starts a full
    // line at 5. A last line of two takes 210 and starts at 60, a single cell starts at 115. Along
    // the vertical axis the same holds for heights: in 200, two rows take 110 and start at 45,
    // while a lone cell starts at 75.
    const Case cases[] = {
        {"upper left: flush with the columns, as the plain grid", {330, 400}, {}, G::Corner::UpperLeft,
         G::Axis::Horizontal, G::Constraint::FixedColumnCount, 3, TextAnchor::UpperLeft, 5,
         {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"upper centre: the short line centred on its own", {330, 400}, {}, G::Corner::UpperLeft,
         G::Axis::Horizontal, G::Constraint::FixedColumnCount, 3, TextAnchor::UpperCenter, 5,
         {{5, 0}, {115, 0}, {225, 0}, {60, 60}, {170, 60}}},
        {"seven in lines of three: the seventh alone in the middle", {330, 400}, {}, G::Corner::UpperLeft,
         G::Axis::Horizontal, G::Constraint::FixedColumnCount, 3, TextAnchor::UpperCenter, 7,
         {{5, 0}, {115, 0}, {225, 0}, {5, 60}, {115, 60}, {225, 60}, {115, 120}}},
        {"middle centre with padding", {360, 200}, {20, 0, 10, 0}, G::Corner::UpperLeft, G::Axis::Horizontal,
         G::Constraint::FixedColumnCount, 3, TextAnchor::MiddleCenter, 5,
         {{30, 50}, {140, 50}, {250, 50}, {85, 110}, {195, 110}}},
        {"lower right alignment", {330, 200}, {}, G::Corner::UpperLeft, G::Axis::Horizontal,
         G::Constraint::FixedColumnCount, 3, TextAnchor::LowerRight, 5,
         {{10, 90}, {120, 90}, {230, 90}, {120, 150}, {230, 150}}},
        {"right-hand corner: mirrored from the full grid's last column", {330, 400}, {}, G::Corner::UpperRight,
         G::Axis::Horizontal, G::Constraint::FixedColumnCount, 3, TextAnchor::UpperCenter, 5,
         {{225, 0}, {115, 0}, {5, 0}, {280, 60}, {170, 60}}},
        {"lower corner: the short line on top", {330, 400}, {}, G::Corner::LowerLeft, G::Axis::Horizontal,
         G::Constraint::FixedColumnCount, 3, TextAnchor::UpperCenter, 5,
         {{5, 60}, {115, 60}, {225, 60}, {60, 0}, {170, 0}}},
        {"vertical axis: the short column centred down", {330, 200}, {}, G::Corner::UpperLeft, G::Axis::Vertical,
         G::Constraint::FixedRowCount, 2, TextAnchor::MiddleCenter, 5,
         {{5, 45}, {5, 105}, {115, 45}, {115, 105}, {225, 75}}},
        {"flexible: as many columns as fit", {330, 400}, {}, G::Corner::UpperLeft, G::Axis::Horizontal,
         G::Constraint::Flexible, 0, TextAnchor::UpperCenter, 4,
         {{5, 0}, {115, 0}, {225, 0}, {115, 60}}},
        {"a first line not full: the plain grid", {330, 400}, {}, G::Corner::UpperLeft, G::Axis::Horizontal,
         G::Constraint::FixedColumnCount, 3, TextAnchor::UpperCenter, 2, {{60, 0}, {170, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        std::vector<SceneObject*> kids;
        auto* grid = MakeGrid<ItemsGridLayoutGroup>(c.size, c.children, kids);
        grid->padding = c.padding;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        // Runs the layout at once, without a frame, so the positions below are the result of this
        // single pass.
        LayoutGroup::LayoutTree(*group);
        // Fatal, because the loop indexes the expected list by child and a table row with too few
        // positions would be read past its end.
        ASSERT_EQ(kids.size(), c.expected.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            const Vec2 p = FromTopLeft(group, kids[i]);
            EXPECT_NEAR(p.x, c.expected[i].x, 0.01f) << "child " << i;
            EXPECT_NEAR(p.y, c.expected[i].y, 0.01f) << "child " << i;
            EXPECT_EQ(kids[i]->GetComponent<RectTransform>()->Size(), Vec2(100, 50)) << "child " << i;
        }
    }
}

// Six children in three columns make two full lines, so there is no short line to align and the
// two grids must agree for each alignment and corner tried.
TEST_F(ItemsGridLayoutTest, FullLinesAreLaidOutExactlyAsThePlainGrid) {
    for (const TextAnchor alignment : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight})
        for (const G::Corner corner : {G::Corner::UpperLeft, G::Corner::LowerRight}) {
            SCOPED_TRACE(testing::Message() << "alignment " << static_cast<int>(alignment) << " corner "
                                            << static_cast<int>(corner));
            std::vector<Vec2> plain;
            // The plain grid has to come first: its round fills the list that the second round
            // compares with, and the list starts empty for each combination.
            for (const bool items : {false, true}) {
                ResetEngine();
                std::vector<SceneObject*> kids;
                // Both branches are brought to the base type, so the settings below are written
                // once and through the same members for either grid.
                G* grid = items ? static_cast<G*>(MakeGrid<ItemsGridLayoutGroup>({400, 300}, 6, kids))
                                : MakeGrid<GridLayoutGroup>({400, 300}, 6, kids);
                grid->constraint = G::Constraint::FixedColumnCount;
                grid->constraintCount = 3;
                grid->childAlignment = alignment;
                grid->startCorner = corner;
                // Four different values, so that mixing up two sides would move the children.
                grid->padding = {7, 3, 5, 9};
                LayoutGroup::LayoutTree(*group);
                for (size_t i = 0; i < kids.size(); ++i) {
                    const Vec2 p = FromTopLeft(group, kids[i]);
                    // The second round compares exactly, without a tolerance: the positions should
                    // be the same numbers, not merely close ones.
                    if (!items) plain.push_back(p);
                    else EXPECT_EQ(p, plain[i]) << "child " << i;
                }
            }
        }
}

TEST_F(ItemsGridLayoutTest, NoChildrenAndUnsoundSettings) {
    std::vector<SceneObject*> kids;
    auto* grid = MakeGrid<ItemsGridLayoutGroup>({330, 400}, 0, kids);
    LayoutGroup::LayoutTree(*group);
    // An empty group is a normal state and must not be reported.
    EXPECT_TRUE(log.entries.empty());

    struct Case {
        const char* name;
        Vec2 cell;
        G::Constraint constraint;
        int count;
    };
    // Each row spoils one thing, the cell size or the count, and leaves the rest usable.
    const Case cases[] = {
        {"zero cell", {0, 0}, G::Constraint::Flexible, 2},
        {"negative cell", {-40, 50}, G::Constraint::FixedColumnCount, 3},
        {"NaN cell", {NAN, 50}, G::Constraint::FixedColumnCount, 3},
        {"no columns", {100, 50}, G::Constraint::FixedColumnCount, 0},
        {"negative rows", {100, 50}, G::Constraint::FixedRowCount, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        log.entries.clear();
        // kids is cleared and refilled here, and grid is pointed at the new component, since the
        // previous round's scene has been reset.
        grid = MakeGrid<ItemsGridLayoutGroup>({330, 400}, 5, kids);
        grid->cellSize = c.cell;
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = TextAnchor::MiddleCenter;
        // Several passes with the same bad settings must give one warning for the component, not
        // one a pass.
        for (int pass = 0; pass < 3; ++pass) LayoutGroup::LayoutTree(*group);
        EXPECT_EQ(log.CountContaining(LogType::Warning, "ItemsGridLayoutGroup on \"Grid\""), 1);
        for (SceneObject* kid : kids) {
            const UiRect r = kid->GetComponent<RectTransform>()->WorldRect();
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << kid->Name();
            // A NaN size fails here as well, because a comparison with NaN is false.
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
        }
    }
}

}  // namespace
