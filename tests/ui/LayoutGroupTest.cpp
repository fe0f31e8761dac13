/*
 * Builds canvases holding grid, horizontal and vertical layout groups, gives them children of
 * known sizes and checks where the children end up. Most tests are tables: for each row the engine
 * is reset, a new canvas and group are built, the settings are applied, the children are added and
 * one layout pass is run by Frames or Canvas::ForceUpdateCanvases. Only then are the rectangles
 * read, and they are turned into offsets from the group's upper-left corner so that the expected
 * numbers do not depend on where the group stands. The cell count test needs no layout pass, since
 * it asks the grid directly.
 */
#include <climits>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;
using uitest::UiTest;

namespace {

class LayoutGroupTest : public UiTest {
protected:
    // A group's child measured from the group's upper-left corner (x right, y down).
    static Vec2 FromTopLeft(SceneObject* group, SceneObject* child) {
        // World rectangles have y pointing up, so the distance down is the group's top minus the
        // child's top. A group whose top is at 400 and a child whose top is at 340 give y = 60.
        const UiRect g = group->GetComponent<RectTransform>()->WorldRect();
        const UiRect c = child->GetComponent<RectTransform>()->WorldRect();
        return {c.x - g.x, g.YMax() - c.YMax()};
    }
    static void ExpectPositions(SceneObject* group, const std::vector<SceneObject*>& kids,
                                const std::vector<Vec2>& expected) {
        // This guards the indexing of expected below. A failed ASSERT leaves only this helper, so
        // the calling test carries on with its next check.
        ASSERT_EQ(kids.size(), expected.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            const Vec2 p = FromTopLeft(group, kids[i]);
            EXPECT_NEAR(p.x, expected[i].x, 0.01f) << "child " << i;
            EXPECT_NEAR(p.y, expected[i].y, 0.01f) << "child " << i;
        }
    }
};

TEST_F(LayoutGroupTest, FlexibleGridCountsCellsThatFit) {
    struct Case {
        float size, leadingPad, trailingPad, cell, gap;
        int expected;
    };
    // The counts agree with (size - pads + gap) / (cell + gap) rounded down, because the last cell
    // needs no gap after it. Size 320 gives 330 / 110 = 3 exactly, while 319 gives 329 / 110 and
    // so 2. One unit of trailing padding does the same to 330 with 10 leading. A result of 0 is
    // raised to 1, and a cell plus gap of 0 gives INT_MAX instead of a division by zero.
    const Case cases[] = {
        {330, 0, 0, 100, 10, 3},   {320, 0, 0, 100, 10, 3},  {319, 0, 0, 100, 10, 2},
        {330, 10, 0, 100, 10, 3},  {330, 10, 1, 100, 10, 2}, {50, 0, 0, 100, 10, 1},
        {0, 0, 0, 100, 0, 1},      {500, 0, 0, 0, 0, INT_MAX}, {500, 0, 0, 10, -10, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " cell " << c.cell << " gap " << c.gap);
        ResetEngine();
        SceneObject* canvas = MakeCanvas();
        SceneObject* g = Box(canvas, "grid", 0, 0, c.size, c.size);
        auto* grid = g->AddComponent<GridLayoutGroup>();
        grid->cellSize = {c.cell, c.cell};
        grid->spacing = {c.gap, c.gap};
        // The order is left, right, top, bottom, so the leading pad goes to the left and the top.
        // With a square box and square cells both axes must then give the same count.
        grid->padding = {c.leadingPad, c.trailingPad, c.leadingPad, c.trailingPad};
        const Vec2i counts = grid->CellCounts();
        EXPECT_EQ(counts.x, c.expected);
        EXPECT_EQ(counts.y, c.expected);
    }
}

TEST_F(LayoutGroupTest, GridPlacesChildrenByCornerAxisConstraintAndAlignment) {
    using G = GridLayoutGroup;
    // The expected offsets are in the order in which the children are created, not in the order of
    // their places on screen.
    struct Case {
        const char* name;
        G::Corner corner;
        G::Axis axis;
        G::Constraint constraint;
        int count;
        TextAnchor alignment;
        UiPadding padding;
        std::vector<Vec2> expected;
    };
    // 5 children, cells 100 x 50 with gaps of 10, in a 400 x 300 grid: 3 across, 5 down.
    const Case cases[] = {
        {"upper left", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0, TextAnchor::UpperLeft,
         {}, {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"padded", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0, TextAnchor::UpperLeft,
         {5, 0, 7, 0}, {{5, 7}, {115, 7}, {225, 7}, {5, 67}, {115, 67}}},
        {"centred", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0, TextAnchor::MiddleCenter,
         {}, {{40, 95}, {150, 95}, {260, 95}, {40, 155}, {150, 155}}},
        {"lower right aligned", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0,
         TextAnchor::LowerRight, {}, {{80, 190}, {190, 190}, {300, 190}, {80, 250}, {190, 250}}},
        {"from the upper right", G::Corner::UpperRight, G::Axis::Horizontal, G::Constraint::Flexible, 0,
         TextAnchor::UpperLeft, {}, {{220, 0}, {110, 0}, {0, 0}, {220, 60}, {110, 60}}},
        {"columns first", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 0, TextAnchor::UpperLeft,
         {}, {{0, 0}, {0, 60}, {0, 120}, {0, 180}, {0, 240}}},
        {"two columns from the lower left", G::Corner::LowerLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount,
         2, TextAnchor::UpperLeft, {}, {{0, 120}, {110, 120}, {0, 60}, {110, 60}, {0, 0}}},
        {"two rows", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedRowCount, 2,
         TextAnchor::UpperLeft, {}, {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
    };
    // Three columns and two rows take 3 * 100 + 2 * 10 = 320 by 110, which leaves 80 by 190 free:
    // centring shifts the block by (40, 95) and lower right by (80, 190). Starting at the upper
    // right puts the first child in the column at 220. Going down first, all five fit one column,
    // as 5 * 50 + 4 * 10 = 290. Two fixed columns make three rows, so from the lower left the
    // first child is at y = 120. Two fixed rows need three columns for five children.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        SceneObject* canvas = MakeCanvas();
        SceneObject* g = Box(canvas, "grid", 100, 100, 400, 300);
        auto* grid = g->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        grid->padding = c.padding;
        std::vector<SceneObject*> kids;
        // The children start at 10 x 10, so the size check at the end of the loop passes only if
        // the grid has resized them to its cell.
        for (int i = 0; i < 5; ++i) kids.push_back(Box(g, "cell", 0, 0, 10, 10));
        Frames(1);
        ExpectPositions(g, kids, c.expected);
        for (SceneObject* k : kids) EXPECT_EQ(k->GetComponent<RectTransform>()->Size(), Vec2(100, 50));
    }
}

TEST_F(LayoutGroupTest, GroupsSkipHiddenAndIgnoredChildrenAndCopeWithNone) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* g = Box(canvas, "grid", 0, 0, 400, 300);
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    Frames(1);  // no children: nothing to place, nothing to divide by

    // The two children to be skipped stand between a and b. If they still took up cells, b would
    // be at x = 300 instead of 100.
    SceneObject* a = Box(g, "a", 0, 0, 10, 10);
    SceneObject* hidden = Box(g, "hidden", 0, 0, 10, 10);
    SceneObject* ignored = Box(g, "ignored", 0, 0, 10, 10);
    SceneObject* b = Box(g, "b", 0, 0, 10, 10);
    hidden->SetActive(false);
    // This child stays active and is left out only through its LayoutElement, so it tests a
    // different rule from the hidden one.
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    Frames(1);
    ExpectPositions(g, {a, b}, {{0, 0}, {100, 0}});
    // An ignored child is not merely left out of the count: the grid must not resize it either.
    EXPECT_EQ(ignored->GetComponent<RectTransform>()->Size(), Vec2(10, 10));
}

TEST_F(LayoutGroupTest, HorizontalGroupPlacesARowByAlignmentAndExpansion) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool controlWidth, expandWidth;
        std::vector<float> x, yFromTop, width;
    };
    // Children 50 x 20, 60 x 30 and 70 x 40 in a 400 x 100 row, padding 5 / 5 / 10 / 10, gaps of 10.
    const float third = 190.0f / 3.0f, share = 370.0f / 3.0f;
    // The width inside the padding is 390 and the two gaps take 20, which leaves 370. The
    // children's own widths use 180 of that, so 190 is spare: centring starts at 5 + 95 = 100 and
    // lower right at 5 + 190 = 195. Expansion without width control gives each child a slot wider
    // by 190 / 3 but keeps its width. With control the three share the 370 equally. Vertically,
    // centring puts the 20 high child at 10 + (80 - 20) / 2 = 40.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, false, false, {5, 65, 135}, {10, 10, 10}, {50, 60, 70}},
        {"centred", TextAnchor::MiddleCenter, false, false, {100, 160, 230}, {40, 35, 30}, {50, 60, 70}},
        {"lower right", TextAnchor::LowerRight, false, false, {195, 255, 325}, {70, 60, 50}, {50, 60, 70}},
        {"spread out", TextAnchor::UpperLeft, false, true,
         {5, 5 + 50 + third + 10, 5 + 50 + 60 + 2 * third + 20}, {10, 10, 10}, {50, 60, 70}},
        {"sized by the group", TextAnchor::UpperLeft, true, true,
         {5, 5 + share + 10, 5 + 2 * share + 20}, {10, 10, 10}, {share, share, share}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        SceneObject* canvas = MakeCanvas();
        SceneObject* row = Box(canvas, "row", 50, 50, 400, 100);
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->padding = {5, 5, 10, 10};
        h->spacing = 10;
        h->childAlignment = c.alignment;
        h->childControlWidth = c.controlWidth;
        h->childForceExpandWidth = c.expandWidth;
        // With height neither controlled nor expanded each child keeps its own height, which is
        // why yFromTop differs between children in the centred and lower right cases.
        h->childControlHeight = false;
        h->childForceExpandHeight = false;
        std::vector<SceneObject*> kids = {Box(row, "a", 0, 0, 50, 20), Box(row, "b", 0, 0, 60, 30),
                                          Box(row, "c", 0, 0, 70, 40)};
        // This runs the layout at once, without a frame, and must come after the children are
        // added and the settings made.
        Canvas::ForceUpdateCanvases();
        for (size_t i = 0; i < kids.size(); ++i) {
            const Vec2 p = FromTopLeft(row, kids[i]);
            EXPECT_NEAR(p.x, c.x[i], 0.01f) << "child " << i;
            EXPECT_NEAR(p.y, c.yFromTop[i], 0.01f) << "child " << i;
            EXPECT_NEAR(kids[i]->GetComponent<RectTransform>()->Size().x, c.width[i], 0.01f) << "child " << i;
        }
    }
}

TEST_F(LayoutGroupTest, NestedGroupsSizeParentsFromTheirChildren) {
    // A column of two rows; each row's preferred width comes from its own children.
    SceneObject* canvas = MakeCanvas();
    SceneObject* column = Box(canvas, "column", 0, 0, 500, 300);
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = false;
    v->spacing = 20;
    SceneObject* rows[2];
    for (int r = 0; r < 2; ++r) {
        // The rows start at 10 x 10, so the sizes expected below can only come from the column
        // applying what the rows ask for.
        rows[r] = Box(column, "row", 0, 0, 10, 10);
        auto* h = rows[r]->AddComponent<HorizontalLayoutGroup>();
        h->childForceExpandWidth = false;
        h->childForceExpandHeight = false;  // else the row asks for all the spare height
        // The items keep their 40 x 30, and the row adds those sizes up to get the size it asks
        // for.
        h->childControlWidth = false;
        h->childControlHeight = false;
        h->spacing = 5;
        for (int i = 0; i <= r; ++i) Box(rows[r], "item", 0, 0, 40, 30);
    }
    // One call has to settle both levels: the column can size a row only once the row's preferred
    // size is known from its items.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(rows[0]->GetComponent<RectTransform>()->Size(), Vec2(40, 30));
    // Two items and one gap make 40 + 5 + 40 = 85. The second row then starts below the first
    // one's 30 and the column's gap of 20, at 50.
    EXPECT_EQ(rows[1]->GetComponent<RectTransform>()->Size(), Vec2(85, 30));
    EXPECT_NEAR(FromTopLeft(column, rows[1]).y, 50, 0.01f);
}

}  // namespace
