// Knocks between blocks and the finger's hold on a dragged one: the board's own feel.
#include <cmath>
#include <vector>

#include "PlayFixture.h"

namespace playtest {
namespace {

using engine::TouchPhase;

// The first level's board: three crossed pairs filling two rows of three.
ShapeGrid FullBoard() {
    return boardtest::Shape({{1, 1, 1}, {1, 1, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{1, 1}, {2, 1}, {0, 1}});
}

float Turn(const BlockBase& b) { return b.GetTransform().EulerAngles().z; }

// Degrees between two turns about z, whichever way round.
float TurnApart(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

using TidyBoardTest = PlayTest;

TEST_F(TidyBoardTest, BlocksKnockedByADraggedOneSettleUprightBackInTheirCells) {
    // Dragged across the middle of the full board, the block shoulders its neighbours aside.
    Play(FullBoard());
    Frames(3);
    struct Before {
        Block* block;
        Vec2 cell;
        float turn;
    };
    std::vector<Before> before;
    for (const GridPosition g : sequence->GridPositions()) before.push_back({At(g), CellPoint(g), Turn(*At(g))});
    Block* dragged = At({0, 0});
    const Vec2 from = dragged->Position();
    const Vec2 to = from + Vec2(1.8f, -0.6f);

    float mostKnocked = 0;
    Touch(TouchPhase::Began, from);
    Frames(1);
    for (int i = 1; i <= 30; ++i) {
        Touch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 30));
        Frames(1);
        for (const Before& b : before)
            if (b.block != dragged && b.block != dragged->ConnectedBlock())
                mostKnocked = std::max(mostKnocked, glm::distance(b.block->Position(), b.cell));
    }
    Release(to);
    ASSERT_GT(mostKnocked, 0.05f) << "the drag knocked no neighbour: the case shows nothing";

    Frames(60);
    // A speed below 0.01 leaves the block less than 0.0002 off its cell.
    for (const Before& b : before) {
        SCOPED_TRACE(CellText(b.block->StartGridPosition));
        EXPECT_LT(TurnApart(Turn(*b.block), b.turn), 0.01f) << "the block was turned";
        // A free block keeps pressing towards its partner; only blocks held to a cell rest.
        if (!b.block->LinkedToGrid()) continue;
        EXPECT_LT(glm::length(b.block->Rigidbody()->Velocity()), 0.01f) << "the knock's speed lives on";
        if (b.block == dragged || b.block == dragged->ConnectedBlock()) continue;
        EXPECT_LT(glm::distance(b.block->Position(), b.cell), 1e-3f) << "not back in its cell";
    }
}

TEST_F(TidyBoardTest, AKnockOnABlockAtRestDiesOut) {
    Play(FullBoard());
    Frames(3);
    Block* block = At({1, 0});
    const Vec2 cell = CellPoint({1, 0});
    block->Rigidbody()->SetVelocity({6, -3});
    Frames(60);
    EXPECT_LT(glm::length(block->Rigidbody()->Velocity()), 0.01f);
    EXPECT_LT(glm::distance(block->Position(), cell), 1e-3f);
}

TEST_F(TidyBoardTest, ADraggedBlockTheLinkLeavesFreeStaysUnderTheFinger) {
    // Dragged along the top row towards the side of its partner in the far corner: the link
    // slackens, and the freeze blocks between keep the pair from connecting.
    Play(boardtest::Shape({{1, 0, 0}, {0, 4, 4}, {0, 0, 1}}, {{0, 0}}, {{2, 2}}));
    Frames(3);
    Block* block = At({0, 0});
    const Vec2 from = block->Position();
    const float s = sequence->LevelScaleFactor;
    Touch(TouchPhase::Began, from);
    Frames(1);
    float farthest = 0;
    for (int i = 1; i <= 40; ++i) {
        const Vec2 finger = from + Vec2(1.6f * s, 0) * (static_cast<float>(i) / 40);
        Touch(TouchPhase::Moved, finger);
        Frames(1);
        ASSERT_FALSE(block->ConnectToBlock) << "frame " << i;
        // Once the finger has travelled the drag distance, the block is where the finger is,
        // give or take the finger's travel in the two physics steps a drag step takes to move
        // the body (0.04 a frame here); the damping adds less than a tenth of that.
        if (glm::distance(finger, from) > Block::SCREEN_DRAG_DISTANCE())
            farthest = std::max(farthest, glm::distance(block->Position(), finger));
    }
    EXPECT_LT(farthest, 0.1f * s);
    Release(block->Position());
}


// How deep two shown blocks of different pairs sink into each other, in cells: their boxes are
// 0.9 of a cell across, so blocks side by side in their cells are 0.1 apart.
float Sunk(const BlockBase& a, const BlockBase& b, float s) {
    const Vec2 d = glm::abs(a.Position() - b.Position()) / s;
    return std::min(0.9f - d.x, 0.9f - d.y);
}

TEST_F(TidyBoardTest, APartnerPulledAlongIsStoppedByRestingBlocksThatAreMovableAgainOnceLetGo) {
    // Each block of the full board pulled up and away over the edge: its partner in the other
    // row is pulled after it into the resting blocks between them, and stops against them rather
    // than sinking through (before, a third of a cell deep). Once the finger lets go, the blocks
    // it met are again blocks a push can move.
    const GridPosition dragged[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (const GridPosition g : dragged) {
        SCOPED_TRACE(CellText(g));
        SetUp();
        Play(FullBoard());
        Frames(3);
        const float s = sequence->LevelScaleFactor;
        Block* block = At(g);
        const Vec2 from = block->Position();
        const Vec2 to = from + Vec2(g.x == 1 ? 0.5f : (g.x == 0 ? -1.2f : 1.2f), g.y == 0 ? 2.0f : -2.0f) * s;
        float deepest = 0;
        Touch(TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= 50; ++i) {
            Touch(TouchPhase::Moved, from + (to - from) * std::min(1.0f, static_cast<float>(i) / 20));
            Frames(1);
            for (const GridPosition a : sequence->GridPositions())
                for (const GridPosition b : sequence->GridPositions()) {
                    const Block* x = At(a);
                    const Block* y = At(b);
                    if (x == y || x->ConnectedBlock() == y || x->ConnectToBlock || y->ConnectToBlock) continue;
                    if (!Shown(x) || !Shown(y)) continue;
                    deepest = std::max(deepest, Sunk(*x, *y, s));
                }
        }
        Release(to);
        EXPECT_LT(deepest, 0.15f) << "a block sank into another of another pair";
        Frames(60);
        for (const GridPosition c : sequence->GridPositions()) {
            const Block* b = At(c);
            // A pair the drag left a clear way rushes together: it rests nowhere.
            if (b == block || b == block->ConnectedBlock() || !Shown(b) || b->ConnectToBlock) continue;
            SCOPED_TRACE(CellText(c));
            EXPECT_FALSE(b->Rigidbody()->IsKinematic()) << "a block met on the way stays a wall";
        }
        TearDown();
    }
}

}  // namespace
}  // namespace playtest
