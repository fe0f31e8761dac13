/*
 * Builds small boards, drives them frame by frame with queued touches or direct calls on the
 * sequence, and checks how a drag begins and ends, how pairs merge and how victory follows. Play
 * comes before any use of a block, since it builds the board and adds the input, game and feedback
 * services. A touch is queued first and takes effect in the frames run after it. Results are read
 * from the blocks and the sequence, and from what the two recording services noted.
 */
#include <cmath>

#include "PlayFixture.h"
#include "core/Services/ServicesEvents.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Particles.h"
#include "gameplay/MergeParticles.h"

namespace playtest {
namespace {

using engine::TouchPhase;

// The main block's partner two cells away with a freeze block between them.
ShapeGrid FrozenApart() { return boardtest::Shape({{1, 4, 1}}, {{0, 0}}, {{2, 0}}); }

// Whether the pointer ray through a board point hits this block's pick collider.
bool RayHits(Vec2 world, const BlockBase& block) {
    engine::RaycastHit hit;
    const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(PlayTest::Screen(world));
    // The collider may belong to a child object, so the owning block is looked up through its
    // parents. A hit on a different block counts as a miss.
    return engine::Physics::Raycast(ray, hit, 100) && hit.Collider &&
           hit.Collider->Object().GetComponentInParent<BlockBase>() == &block;
}

TEST_F(PlayTest, AFingerBesideABlockPicksItUpInTheFrameItsRayFirstHitsIt) {
    Play(FrozenApart());
    Block* main = At({0, 0});
    Frames(3);
    const Vec2 start = main->Position() + Vec2(0, 1.5f);
    Touch(TouchPhase::Began, start);
    Frames(1);
    ASSERT_TRUE(input->IsPressed());
    bool hitYet = false;
    // The finger starts 1.5 above the block's centre and sinks 0.125 a frame, so frame 12 would
    // put it on the centre (12 * 0.125 = 1.5). The loop stops at the first hit.
    for (int frame = 1; frame <= 12 && !hitYet; ++frame) {
        const Vec2 finger = start - Vec2(0, 0.125f * static_cast<float>(frame));
        hitYet = RayHits(finger, *main);
        Touch(TouchPhase::Moved, finger);
        Frames(1);
        // Checked on both sides of the edge: no drag while the ray misses, and a drag in the very
        // frame it first hits, with no new press.
        EXPECT_EQ(main->IsDrag, hitYet) << "frame " << frame;
    }
    ASSERT_TRUE(hitYet) << "the finger never reached the block";
    Release(main->Position());
    EXPECT_FALSE(main->IsDrag);
}

TEST_F(PlayTest, APressOnAConnectingPairIsIgnored) {
    Play(boardtest::Shape({{1, 0, 1}}, {{0, 0}}, {{2, 0}}));
    Block* main = At({0, 0});
    Block* partner = At({2, 0});
    // The pair has to be connecting before the finger comes down, otherwise the press would land
    // on a block that may still be dragged.
    ASSERT_EQ(FramesUntil([&] { return main->ConnectToBlock; }, 10), 1) << "nothing stands between them";
    Touch(TouchPhase::Began, main->Position());
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        EXPECT_TRUE(input->IsPressed());
        EXPECT_FALSE(main->IsDrag || partner->IsDrag) << "frame " << frame;
    }
}

TEST_F(PlayTest, PressingADeathOrFreezeBlockGoesThroughTheDragWithoutMovingIt) {
    // The death block rests on a freeze block, so it never falls on its own; the pair is kept
    // apart, so that no victory clears the board.
    const GridPosition cells[] = {{0, 0}, {0, 1}};
    for (GridPosition cell : cells) {
        SCOPED_TRACE(CellText(cell));
        // Each cell gets a fresh board. The test framework has already called SetUp once, so the
        // first pass sets up a second time with no TearDown between.
        SetUp();
        // Positions are column, then row: {0, 0} is the 3 and {0, 1} the 4 below it. The linked
        // pair is {1, 1} and {3, 1}, with the freeze block at {2, 1} between them.
        Play(boardtest::Shape({{3, 0, 0, 0}, {4, 1, 4, 1}}, {{1, 1}}, {{3, 1}}));
        BlockBase* block = At<BlockBase>(cell);
        Frames(3);
        const Vec2 home = block->Position();
        Touch(TouchPhase::Began, home);
        Frames(1);
        EXPECT_TRUE(block->IsDrag);
        for (int frame = 1; frame <= 20; ++frame) {
            // After 20 frames the finger is (2, 1) away from home, the same point Release is given
            // below, so a block that followed it at all would show a clear offset.
            Touch(TouchPhase::Moved, home + Vec2(0.1f * static_cast<float>(frame), 0.05f * static_cast<float>(frame)));
            Frames(1);
        }
        EXPECT_TRUE(block->IsDrag);
        EXPECT_NEAR(glm::distance(block->Position(), home), 0, 1e-5f);
        Release(home + Vec2(2, 1));
        EXPECT_FALSE(block->IsDrag);
        EXPECT_NEAR(glm::distance(block->Position(), home), 0, 1e-5f);
        TearDown();
    }
}

TEST_F(PlayTest, ADraggedBlockHiddenMidDragIsLetGoAtTheNextDragStep) {
    Play(FrozenApart());
    Block* main = At({0, 0});
    Frames(3);
    Touch(TouchPhase::Began, main->Position());
    Frames(1);
    Touch(TouchPhase::Moved, main->Position() + Vec2(0, 0.3f));
    Frames(3);
    ASSERT_TRUE(main->IsDrag);
    main->Object().SetActive(false);
    // Hiding the block does not end the drag by itself; the loop finds out at its next drag step,
    // so a physics step has to pass before the check.
    UntilPhysicsStep();
    EXPECT_FALSE(main->IsDrag);
    EXPECT_TRUE(input->IsPressed()) << "the finger is still down";

    // The loop is back to waiting for a block under the finger.
    Release(Vec2(0, 3));
    // The new press uses finger 0 again, which is why the old touch had to be released first.
    // Picking up the partner shows that the loop is not stuck on the hidden block.
    Block* partner = At({2, 0});
    Touch(TouchPhase::Began, partner->Position());
    Frames(2);
    EXPECT_TRUE(partner->IsDrag);
}

TEST_F(PlayTest, TheThirdOfThreeMergesClearsTheBoardAndReportsVictory) {
    // Three pairs kept apart by freeze blocks; under them a freeze block, a moving block and a
    // death block that falls at once.
    Play(boardtest::Shape({{1, 4, 1}, {1, 4, 1}, {1, 4, 1}, {4, 2, 3}}, {{0, 0}, {0, 1}, {0, 2}},
                          {{2, 0}, {2, 1}, {2, 2}}));
    FreezeBlock* lastRow = At<FreezeBlock>({0, 3});
    MovingBlock* moving = At<MovingBlock>({1, 3});
    DeathBlock* death = At<DeathBlock>({2, 3});
    Frames(3);
    ASSERT_FALSE(death->Freeze);
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE("pair " + std::to_string(y));
        EXPECT_TRUE(Shown(moving) && Shown(lastRow)) << "nothing is popped before the last merge";
        At<BlockBase>({1, y})->Object().SetActive(false);
        // Hiding the middle block of row y clears the way for that pair. The wait also ends if the
        // bottom freeze block goes, so a victory routine that starts too early fails the merge
        // count below instead of running on unseen.
        ASSERT_GE(FramesUntil([&] { return sequence->MergesCount() == y + 1 || !Shown(lastRow); }), 0);
        EXPECT_EQ(sequence->MergesCount(), y + 1);
        EXPECT_FALSE(Shown(At({0, y})) || Shown(At({2, y})));
    }
    EXPECT_EQ(feedback->Count(FeedbackHapticTypes::MediumImpact), 3);

    // The routine starts inside the last merge: the freeze block goes at once.
    EXPECT_FALSE(Shown(lastRow));
    EXPECT_TRUE(Shown(moving));
    // Read at the end of the frame in which the last merge was seen, so it can be slightly later
    // than the pop itself.
    const float firstPop = engine::Time::TimeSinceStart();
    ASSERT_GE(FramesUntil([&] { return !Shown(moving); }), 0);
    const float secondPop = engine::Time::TimeSinceStart();
    // The first pop came inside a physics step of the frame measured, up to one step earlier.
    EXPECT_NEAR(secondPop - firstPop, 0.1f, 0.02f + 1e-4f);
    // One light pulse for the freeze block and one for the moving block; the three merges gave
    // medium ones, counted apart.
    EXPECT_EQ(feedback->Count(FeedbackHapticTypes::LightImpact), 2);
    EXPECT_TRUE(game->victories.empty());

    // The 1.6 seconds expected are about 96 frames at 60 a second, so 200 leaves room without
    // hiding a victory that never comes.
    ASSERT_GE(FramesUntil([&] { return !game->victories.empty(); }, 200), 0);
    EXPECT_NEAR(game->victories[0] - secondPop, 1.6f, 1.0f / 60 + 1e-4f);
    EXPECT_TRUE(Shown(death)) << "death blocks are left alone";
    // Two more seconds, to catch a second victory call.
    Frames(120);
    EXPECT_EQ(game->victories.size(), 1u);
}

TEST_F(PlayTest, AMergedPairLeavesItsItemAndEffectAtTheMidpointOrTheMainBlockAtTheOrigin) {
    config->ReferenseScale = config->SecondReferenseScale = 0.8f;  // every board 0.8 to a cell
    // The middle pair of three: its midpoint is the board's centre, and a merge leaves the
    // victory routine for later.
    Play(boardtest::Shape({{1, 4, 1}, {1, 4, 1}, {1, 4, 1}}, {{0, 0}, {0, 1}, {0, 2}}, {{2, 0}, {2, 1}, {2, 2}}));
    Block* main = At({0, 1});
    Block* partner = At({2, 1});
    ASSERT_FLOAT_EQ(sequence->LevelScaleFactor, 0.8f);
    ASSERT_LT(glm::length(main->Position() + partner->Position()), 1e-5f) << "the board is centred on the origin";
    std::vector<Block*> merged;
    sequence->OnMerge += engine::Delegate<Block*>::Make(this, 1, [&](Block* b) { merged.push_back(b); });

    // Called directly, with no drag or travel, so both blocks are still in their cells. Two cells
    // of 0.8 apart and centred, they have their midpoint at the origin, and the effect must then
    // appear at the main block, 0.8 to the side.
    sequence->OnMergeBlocks(main, partner);
    EXPECT_FALSE(Shown(main) || Shown(partner));
    EXPECT_EQ(merged, std::vector<Block*>{main});
    EXPECT_EQ(sequence->MergesCount(), 1);
    EXPECT_EQ(feedback->Count(FeedbackHapticTypes::MediumImpact), 1);

    std::vector<MergeParticles*> effects;
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
        if (auto* e = root->GetComponent<MergeParticles>()) effects.push_back(e);
    ASSERT_EQ(effects.size(), 1u);
    const Vec3 at = effects[0]->GetTransform().Position();
    EXPECT_NEAR(glm::distance(Vec2(at), main->Position()), 0, 1e-6f) << "the origin stands for the block's place";
    EXPECT_FLOAT_EQ(effects[0]->GetTransform().LocalScale().x, 0.8f);
    const engine::ParticleSystemRenderer* chunks = effects[0]->_particlesForChangeMaterial.Get();
    ASSERT_NE(chunks, nullptr);
    EXPECT_EQ(chunks->SharedMaterial(), main->BlockMaterial) << "the chunks are pieces of the block";

    engine::Ref<MergeParticles> effect = effects[0];
    // 115 frames are about 1.92 seconds and the 10 after them bring it to about 2.08, so the two
    // checks stand on either side of the two seconds.
    Frames(115);
    EXPECT_TRUE(effect) << "still there just before two seconds";
    Frames(10);
    EXPECT_FALSE(effect) << "gone after two seconds";
}

TEST_F(PlayTest, TheRemovalEffectTakesTheBlocksPlaceOnlyForPointsWithinATinyDistanceOfTheOrigin) {
    Play(FrozenApart());
    const Block* main = At({0, 0});
    struct Case {
        Vec3 given;
        bool useBlock;
    };
    // The second and third cases bracket the limit: a point 1e-6 from the origin still gives way
    // to the block's place, while one 1e-4 away is used as given.
    const Case cases[] = {{{0, 0, 0}, true}, {{1e-6f, 0, 0}, true}, {{1e-4f, 0, 0}, false}, {{0.5f, -2, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.x);
        sequence->SpawnDestroyParticles(*main, c.given);
        MergeParticles* newest = nullptr;
        for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
            if (auto* e = root->GetComponent<MergeParticles>()) newest = e;
        ASSERT_NE(newest, nullptr);
        const Vec3 expected = c.useBlock ? Vec3(main->Position(), 0) : c.given;
        EXPECT_NEAR(glm::distance(newest->GetTransform().Position(), expected), 0, 1e-7f);
        // Removed at once, so that the search in the next case can find only that case's own
        // effect.
        engine::World::Get().DestroyImmediate(&newest->Object());
    }
}

TEST_F(PlayTest, VictoryShowsTheVictoryObjectsOnceAndLetsGoOfTheEvent) {
    Play(FrozenApart());
    engine::SceneObject* victory = engine::CreateObject("Victory");
    victory->SetActive(false);
    sequence->_victoryObjects = victory;
    Frames(3);  // the start routine has subscribed
    const size_t before = ServicesEvents::OnVictory.Count();
    ASSERT_GE(before, 1u);
    ServicesEvents::Victory();
    EXPECT_TRUE(victory->ActiveSelf());
    // The handler takes itself off while the event is being raised, so the count drops by exactly
    // one.
    EXPECT_EQ(ServicesEvents::OnVictory.Count(), before - 1);

    // A level left before it is won takes its handler with it.
    SetUp();
    Play(FrozenApart());
    Frames(3);
    ASSERT_EQ(ServicesEvents::OnVictory.Count(), 1u);
    engine::World::Get().DestroyImmediate(&sequence->Object());
    EXPECT_EQ(ServicesEvents::OnVictory.Count(), 0u);
    // Raised with no handler left: it must not reach the destroyed sequence.
    ServicesEvents::Victory();
}

TEST_F(PlayTest, TheBoardIsBuiltOnceWhoeverAsksFirst) {
    Play(FrozenApart());  // built by hand before the start routine's turn
    Frames(5);
    sequence->InitGame();
    int blocks = 0;
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots()) {
        std::vector<BlockBase*> found;
        root->GetComponentsInChildren(found, true);
        blocks += static_cast<int>(found.size());
    }
    // The shape holds a pair and one freeze block, joined by one link. Building the board again
    // would raise these counts.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(sequence->LinksCount(), 1);
    int told = 0;
    for (const std::string& w : log.Of(engine::LogType::Warning)) told += w.find("InitGame runs once") != std::string::npos;
    // Exactly one also means that the start routine, which found the board already built, did not
    // warn.
    EXPECT_EQ(told, 1) << "the second call is refused out loud";
}

}  // namespace
}  // namespace playtest
