/*
 * Plays small boards and checks how obstacles give way or hold: moving blocks slide home or
 * vanish, death blocks hang until their support goes, and void and freeze cells count as free or
 * busy. Boards come from grids of numbers and are driven by queued touches or by direct drag
 * calls. After running frames, the tests read positions, freeze flags and the sequence's record of
 * free cells. Drag distances are given in cells and multiplied by the level scale where the board
 * may be scaled.
 */
#include <functional>

#include "PlayFixture.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "gameplay/MergeParticles.h"

namespace playtest {
namespace {

using engine::TouchPhase;

// Looks at scene roots only, so an effect placed under another object would not be counted. Each
// comparison adds 1 or 0.
int CountEffects() {
    int n = 0;
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
        n += root->GetComponent<MergeParticles>() != nullptr;
    return n;
}

// At scale 0.8 the drags are 0.72 and 0.88 units long. Both are under one unit, so the second case
// passes only if the limit is counted in cells.
TEST_F(PlayTest, AMovingBlockReleasedWithinACellSlidesBackAndBeyondOneIsRemoved) {
    struct Case {
        float cells;  // how far it is dragged, in cells
        bool removed;
    };
    for (const Case c : {Case{0.9f, false}, Case{1.1f, true}}) {
        SCOPED_TRACE(c.cells);
        SetUp();
        // Set before Play, because the board takes its scale while it is built; the assertion on
        // LevelScaleFactor confirms it.
        config->ReferenseScale = config->SecondReferenseScale = 0.8f;  // a cell is 0.8 wide
        Play(boardtest::Shape({{2, 0, 0}}, {}, {}));
        auto* moving = At<MovingBlock>({0, 0});
        const float s = sequence->LevelScaleFactor;
        ASSERT_FLOAT_EQ(s, 0.8f);
        Frames(3);
        const Vec2 home = moving->Position();
        const Vec2 away = home + Vec2(c.cells * s, 0);
        Touch(TouchPhase::Began, home);
        Frames(1);
        ASSERT_TRUE(moving->IsDrag);
        EXPECT_TRUE(sequence->IsFreePosition({0, 0})) << "its cell is freed as the drag begins";
        Touch(TouchPhase::Moved, away);
        Frames(10);
        // Nearly: the finger's point is taken at the block's distance from the camera.
        EXPECT_NEAR(glm::distance(moving->Position(), away), 0, 0.01f) << "it follows the finger";
        Release(away);
        EXPECT_FALSE(moving->IsDrag);
        EXPECT_EQ(!Shown(moving), c.removed);
        EXPECT_EQ(feedback->Count(FeedbackHapticTypes::MediumImpact), c.removed ? 1 : 0);
        EXPECT_EQ(CountEffects(), c.removed ? 1 : 0);
        if (!c.removed) {
            // Physics forces do not move a kinematic body, so the way home is the block's own
            // movement.
            EXPECT_TRUE(moving->Rigidbody()->IsKinematic());
            Frames(20);
            EXPECT_NEAR(glm::distance(moving->Position(), home), 0, 1e-3f) << "slid back into its cell";
        }
        // True for both outcomes: even the block that slid home does not take its cell again.
        EXPECT_TRUE(sequence->IsFreePosition({0, 0})) << "its cell stays free";
        TearDown();
    }
}

// A death block at (2, 0) resting on the matching block at (2, 1), whose partner at (0, 1) is
// kept from it by a freeze block; a void cell at (2, 2) under them.
ShapeGrid DeathOverPair() {
    // Rows run downwards and the second coordinate counts them, so the 3 is at (2, 0) and the 5 at
    // (2, 2).
    return boardtest::Shape({{0, 0, 3}, {1, 4, 1}, {0, 0, 5}}, {{0, 1}}, {{2, 1}});
}

// No frame number is fixed for the fall. Each frame the test works out from the block below
// whether it still holds, and the death block must agree in that same frame.
TEST_F(PlayTest, ADeathBlockOnAMatchingBlockFallsInTheFirstFrameItNoLongerHoldsIt) {
    struct Case {
        const char* name;
        // Called once per frame before the frame runs, with the frame's number.
        std::function<void(int frame)> act;
    };
    // Starts the drag at frame 10, drags through frame 40 and, if asked, lets go at 41. The finger
    // is measured from the cell's point, not from the block, so it stays put while the block moves
    // towards it. The inner function copies its distance and release flag because it runs after
    // this call has returned.
    auto dragDown = [this](float cells, bool release) {
        return [this, cells, release](int frame) {
            Block* b = At({2, 1});
            const Vec2 home = CellPoint({2, 1});
            const Vec2 finger = home - Vec2(0, cells * sequence->LevelScaleFactor);
            if (frame == 10) b->StartDrag(home, false);
            Vec2 connect;
            if (frame > 10 && frame <= 40) b->Drag(finger, connect);
            if (release && frame == 41) b->EndDrag(false);
        };
    };
    const Case cases[] = {
        {"dragged more than a cell away", dragDown(1.3f, false)},
        {"parked in the void cell below", dragDown(0.6f, true)},
        {"its pair starts connecting",
         [this](int frame) {
             // Hiding the freeze block between the pair opens the path, so the two connect without
             // a drag.
             if (frame == 10) At<BlockBase>({1, 1})->Object().SetActive(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Play(DeathOverPair());
        auto* death = At<DeathBlock>({2, 0});
        Block* under = At({2, 1});
        ASSERT_EQ(death->_bottomBlocks.size(), 1u);
        const float startY = death->Position().y;
        bool fell = false;
        // The last action comes at frame 41, which leaves 39 frames for the fall to show in the
        // position.
        for (int frame = 1; frame <= 80; ++frame) {
            c.act(frame);
            Frames(1);
            const bool holds = under->LinkedToGrid() && under->CurrentGridPosition == under->StartGridPosition;
            // Once fallen, the block below is no longer consulted: the death block must stay loose
            // whatever happens there.
            if (!fell) {
                ASSERT_EQ(death->Freeze, holds) << "frame " << frame;
                fell = !death->Freeze;
            } else {
                ASSERT_FALSE(death->Freeze) << "never frozen again";
            }
        }
        EXPECT_TRUE(fell);
        EXPECT_TRUE(sequence->IsFreePosition({2, 0})) << "a fallen block leaves its cell free";
        EXPECT_FALSE(death->Rigidbody()->IsKinematic());
        EXPECT_LT(death->Position().y, startY - 0.1f) << "and it is falling";
        TearDown();
    }
}

TEST_F(PlayTest, DeathBlocksHeldByFreezeAndVoidCellsStayAndAStackFallsFromTheBottomUp) {
    // Death blocks over a freeze block, a void cell, and another death block with nothing below.
    Play(boardtest::Shape({{3, 3, 3}, {4, 5, 3}}, {}, {}));
    auto* onFreeze = At<DeathBlock>({0, 0});
    auto* onVoid = At<DeathBlock>({1, 0});
    auto* top = At<DeathBlock>({2, 0});
    auto* bottom = At<DeathBlock>({2, 1});
    Frames(1);
    EXPECT_FALSE(bottom->Freeze) << "nothing below: it falls in its first frame";
    EXPECT_TRUE(top->Freeze);
    // The upper block still counted the lower one as support in the first frame, so a stack
    // loosens one block per frame.
    Frames(1);
    EXPECT_FALSE(top->Freeze) << "once the one below has fallen";
    const Vec2 a = onFreeze->Position(), b = onVoid->Position();
    Frames(120);
    EXPECT_TRUE(onFreeze->Freeze && onVoid->Freeze);
    EXPECT_EQ(onFreeze->Position(), a);
    EXPECT_EQ(onVoid->Position(), b);
}

TEST_F(PlayTest, AVoidCellIsAFreeParkingCellFromTheStartAndAFreezeCellNeverIs) {
    Play(DeathOverPair());
    EXPECT_FALSE(Shown(At<VoidBlock>({2, 2})));
    EXPECT_TRUE(sequence->IsFreePosition({2, 2}));
    EXPECT_FALSE(sequence->IsFreePosition({1, 1})) << "the freeze block's cell stays busy";
    EXPECT_FALSE(At<FreezeBlock>({1, 1})->Inited) << "it skips the base initialisation";

    // A finger drags the block most of the way into the void cell and lets go.
    Block* block = At({2, 1});
    Frames(3);
    const Vec2 home = block->Position();
    const Vec2 voidCell = CellPoint({2, 2});
    Touch(TouchPhase::Began, home);
    Frames(1);
    // Let go 0.7 of the way down, the block has to cover the remaining 0.3 by itself.
    Touch(TouchPhase::Moved, home + (voidCell - home) * 0.7f);
    Frames(20);
    Release(home + (voidCell - home) * 0.7f);
    Frames(30);
    // Parking moves the claim as well: the void cell becomes busy and the start cell free.
    EXPECT_EQ(block->CurrentGridPosition, GridPosition(2, 2));
    EXPECT_FALSE(sequence->IsFreePosition({2, 2}));
    EXPECT_TRUE(sequence->IsFreePosition({2, 1}));
    EXPECT_NEAR(glm::distance(block->Position(), voidCell), 0, 1e-3f) << "at rest in the void cell";
}

}  // namespace
}  // namespace playtest
