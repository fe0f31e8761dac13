#include <optional>

#include "BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

// Obstacles in the corners A (0, 0) and B (2, 0) are taken away to leave two free cells; the
// main block M (1, 4), its partner P (1, 2) and the obstacle O (1, 3) between them are then put
// wherever a case needs them. The search answers from the shapes where they stand.
class NearSwapTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Build(Shape({{2, 0, 2}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 1, 0}}, {{1, 4}}, {{1, 2}}));
        for (GridPosition corner : {GridPosition{0, 0}, GridPosition{2, 0}}) {
            At<BlockBase>(corner)->Object().SetActive(false);
            sequence->SetPositionIsFree(corner);
        }
        engine::Vec3 a;
        ASSERT_TRUE(sequence->GetWorldPosition({0, 0}, a));
        A = {a.x, a.y};
    }
    Block* M() const { return At({1, 4}); }
    Block* P() const { return At({1, 2}); }
    BlockBase* O() const { return At<BlockBase>({1, 3}); }

    std::optional<GridPosition> Nearest() const {
        GridPosition g{9, 9};
        if (sequence->GetNearSwapPosition(*M(), g)) return g;
        EXPECT_EQ(g, GridPosition(0, 0)) << "nothing found reads as (0, 0)";
        return std::nullopt;
    }

    Vec2 A;  // where cell A is; B is 2 to its right
};

TEST_F(NearSwapTest, ChoosesTheNearestAcceptableFreeCell) {
    ASSERT_FLOAT_EQ(M()->MaxDistance, 2.05f);
    struct Case {
        const char* name;
        Vec2 m, p;
        std::optional<Vec2> o;  // where the obstacle goes, if it moves
        std::optional<GridPosition> expected;
    };
    const Vec2 right{1, 0}, below{0, -2};
    const std::vector<Case> cases = {
        {"equally near: the later cell in row order", A + right, A + right + below, {}, GridPosition{2, 0}},
        {"the nearer cell, whatever the order", A + 0.9f * right, A + right + below, {}, GridPosition{0, 0}},
        {"the nearer cell overlapped by another block", A + 0.9f * right, A + right + below, A + Vec2(-0.5f, 0.5f),
         GridPosition{2, 0}},
        {"the nearer cell too far from the partner", A + 0.9f * right, A + Vec2(1.5f, -2), {}, GridPosition{2, 0}},
        {"approached from outside, path clear", A - 1.6f * right, A + Vec2(0, -2), {}, GridPosition{0, 0}},
        {"another block across the path", A - 1.6f * right, A + Vec2(0, -2), A - 0.8f * right, std::nullopt},
        {"the partner across the path", A - 1.6f * right, A - 0.8f * right, {}, std::nullopt},
    };
    const Vec2 oHome = O()->Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M()->SetPosition(c.m);
        P()->SetPosition(c.p);
        O()->SetPosition(c.o.value_or(oHome));
        EXPECT_EQ(Nearest(), c.expected);
    }
}

TEST_F(NearSwapTest, BusyCellsAndCellsOutsideTheBoardAreNeverChosen) {
    M()->SetPosition(A + Vec2(0.9f, 0));
    P()->SetPosition(A + Vec2(1, -2));
    sequence->SetPositionIsBusy({0, 0});
    EXPECT_EQ(Nearest(), GridPosition(2, 0));
    sequence->SetPositionIsBusy({2, 0});
    EXPECT_EQ(Nearest(), std::nullopt);
}

}  // namespace
}  // namespace boardtest
