/*
 * Runs blocks through real frames and checks how they drag, connect, merge, settle on a cell and
 * sleep at rest. A test builds a board with Build, finds its blocks with At, lets frames run, then
 * acts on the blocks directly and reads their state. The usual board is BlockedPair, whose
 * obstacle holds the pair apart until a test clears the path. Table tests call SetUp and TearDown
 * around each case, so that one case's changes to the scene do not reach the next.
 */
#include <cmath>
#include <functional>

#include "BoardFixture.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "gameplay/Links/Link.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/Face.h"
#include "presentation/LinkStrain.h"

namespace boardtest {
namespace {

using engine::Vec2;

// A pair kept apart by an obstacle: the main block at (0, 0), its partner at (2, 0).
ShapeGrid BlockedPair() { return Shape({{1, 2, 1}}, {{0, 0}}, {{2, 0}}); }

// The power is the magnet curve read at the finger's distance divided by the screen drag distance,
// capped at 1: 0.27 of 0.54 reads the curve at 0.5, and 3 reads it at 1. No frame runs between the
// drags, so Drag itself must update the power.
TEST_F(BoardTest, DragPullsByTheFarthestFingerDistanceOnAScreen1080Wide) {
    Build(BlockedPair());
    Frames(2);
    Block* block = At({0, 0});
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(Block::SCREEN_DRAG_DISTANCE(), 0.54f);

    const Vec2 start = block->Position();
    block->StartDrag(start, false);
    struct Step {
        float fingerDistance;
        float curveInput;  // where the magnet curve is read
    };
    // The pull only grows: moving the finger back keeps the farthest distance reached.
    const Step steps[] = {{0, 0}, {0.27f, 0.5f}, {0.1f, 0.5f}, {0.54f, 1}, {0.3f, 1}, {3, 1}};
    // The rows share one drag, so their order matters: 0.1 expects 0.5 because 0.27 came before
    // it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fingerDistance);
        Vec2 connectPoint;
        block->Drag(start + Vec2(0, s.fingerDistance), connectPoint);
        EXPECT_FLOAT_EQ(block->CurrentMagnetPower, block->_magnetCurve.Evaluate(s.curveInput));
        // The obstacle leaves nothing to connect to, and Drag then gives the block's own position
        // as the connect point.
        EXPECT_EQ(connectPoint, block->Position());
    }
}

// Drag sets a velocity and the physics step carries the block, so the limit is checked twice: as a
// speed before any step, and as the distance covered once a step has run.
TEST_F(BoardTest, ADragStepNeverMovesTheBlockMoreThanHalfAUnit) {
    Build(BlockedPair());
    Frames(2);
    Block* block = At({0, 0});
    const float dt = engine::Time::FixedDeltaTime();
    for (float distance : {0.2f, 0.5f, 2.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        const Vec2 start = block->Position();
        block->StartDrag(start, false);
        Vec2 connectPoint;
        const Vec2 finger = start + Vec2(0, distance);
        block->Drag(finger, connectPoint);
        const float speed = glm::length(block->Rigidbody()->Velocity());
        // Half a unit per step, written as a speed: with a step of 0.02 s that is 25 units a
        // second. The factor leaves room for float rounding.
        EXPECT_LE(speed, 0.5f / dt * 1.0001f);
        // At 2 and 40 units the limit is reached and the speed must equal it; the shorter pulls
        // need only stay under it.
        if (distance >= 2) {
            EXPECT_NEAR(speed, 0.5f / dt, 1e-3f);
        }

        // One physics step on the real simulation.
        const int steps = static_cast<int>(engine::Time::PhysicsStepCount());
        // A frame of 1/60 s is shorter than a physics step and may run none, so frames repeat
        // until the step count moves. The drag is renewed before each frame, as by a finger held
        // still.
        while (engine::Time::PhysicsStepCount() == steps) {
            block->Drag(finger, connectPoint);
            Frames(1);
        }
        EXPECT_LE(glm::distance(block->Position(), start), 0.5f + 1e-3f);
        block->EndDrag(false);
        // Half a second for the released block to settle. The next distance is measured from
        // wherever it then stands, since start is read anew.
        Frames(30);
    }
}

struct BlockerCase {
    const char* name;
    ShapeGrid shape;
    GridPosition blocker;
};

TEST_F(BoardTest, AnyShownBlockOnThePathKeepsAPairApartUntilItGoes) {
    // In the first case the block at (1, 0) belongs to the pair (1, 0) and (1, 2), which the 2 at
    // (1, 1) keeps apart in turn. Without that obstacle the blocking pair could merge and leave
    // the path open by itself.
    const std::vector<BlockerCase> cases = {
        {"another pair's block", Shape({{1, 1, 1}, {0, 2, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}}, {{2, 0}, {1, 2}}), {1, 0}},
        {"a block of another kind", BlockedPair(), {1, 0}},
    };
    for (const BlockerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once; running it again resets the engine for this
        // case, while the fixture keeps the configuration it saved first.
        SetUp();
        Build(c.shape);
        Block* main = At({0, 0});
        Block* partner = At({2, 0});
        int merges = 0;
        main->OnMerge += engine::Delegate<Block*, Block*>::Make(this, 1, [&](Block*, Block*) { ++merges; });
        // Both blocks are checked after each frame, so that a connection lasting a single frame is
        // caught too.
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            ASSERT_FALSE(main->ConnectToBlock) << "frame " << frame;
            ASSERT_FALSE(partner->ConnectToBlock);
        }
        // Blocks are stored row by row, so index 1 is the block at (1, 0) in both shapes, the one
        // between the pair.
        sequence->Blocks()[1]->Object().SetActive(false);
        Frames(1);
        EXPECT_TRUE(main->ConnectToBlock) << "the main block sees the clear path in the next frame";
        // FramesUntil returns -1 when its limit of 600 frames runs out, so a result of 0 or more
        // means the merge was reported.
        EXPECT_GE(FramesUntil([&] { return merges > 0; }), 0) << "the pair rushes together and merges";
        // The report may come in the very step the main block begins merging: the controller
        // then hides the pair before the partner's own step.
        EXPECT_TRUE(main->Merging);
        // The negated "or" demands that both blocks are hidden, not just one of them.
        EXPECT_FALSE(main->Object().IsActiveInHierarchy() || partner->Object().IsActiveInHierarchy());
        EXPECT_FALSE(main->Collider()->Enabled());
        TearDown();
    }
}

// A resting pair keeps its last connection answer while nothing on the board changes; each way
// of clearing its path must still be seen in the very next frame.
TEST_F(BoardTest, AStillPairSeesItsPathClearInTheNextFrameHoweverTheObstacleGoes) {
    // Each entry opens the path through a different property: the object's active state, the
    // body's position, or the collider's enabled state, layer or offset. An answer kept from
    // earlier frames has to be dropped for each of them.
    const std::pair<const char*, std::function<void(BlockBase&)>> cases[] = {
        {"hidden", [](BlockBase& b) { b.Object().SetActive(false); }},
        {"moved off the path", [](BlockBase& b) { b.SetPosition(b.Position() + Vec2(0, 3)); }},
        {"its collider switched off", [](BlockBase& b) { b.Collider()->SetEnabled(false); }},
        {"moved to another layer", [](BlockBase& b) { b.Object().SetLayer(0); }},
        {"its collider shifted off the body", [](BlockBase& b) { b.Collider()->SetOffset({0, 3}); }},
    };
    for (const auto& [what, clear] : cases) {
        SCOPED_TRACE(what);
        SetUp();
        Build(BlockedPair());
        Block* main = At({0, 0});
        BlockBase* obstacle = sequence->Blocks()[1].Get();
        ASSERT_TRUE(main && obstacle);
        // A second and a half lets the bodies fall asleep. The sleep is asserted below because an
        // awake pair might look at its path anyway and hide a stale answer.
        Frames(90);
        ASSERT_FALSE(main->ConnectToBlock);
        ASSERT_FALSE(main->Rigidbody()->IsAwake()) << "the board is at rest";
        clear(*obstacle);
        // One frame of 1/60 s may pass without a physics step, so the pair must notice the change
        // without waiting for one.
        Frames(1);
        EXPECT_TRUE(main->ConnectToBlock);
        TearDown();
    }
}

TEST_F(BoardTest, BlocksSideBySideConnectAtOnceAndMergeInTheMiddle) {
    // The pair is listed from (1, 0) to (0, 0), so the main block is the second one in row order;
    // being main follows the pair's direction, not the cell order.
    Build(Shape({{1, 1}}, {{1, 0}}, {{0, 0}}));
    Block* main = At({1, 0});
    Block* partner = At({0, 0});
    ASSERT_TRUE(main->IsMain());
    std::vector<std::pair<Block*, Block*>> merges;
    main->OnMerge += engine::Delegate<Block*, Block*>::Make(this, 1, [&](Block* a, Block* b) { merges.emplace_back(a, b); });
    Frames(1);
    EXPECT_TRUE(main->ConnectToBlock);
    ASSERT_GE(FramesUntil([&] { return !merges.empty(); }), 0);
    // The report names the main block first and its partner second.
    EXPECT_EQ(merges.front(), std::make_pair(main, partner));
    EXPECT_LT(main->CurrentDistance, main->_mergeEffectDistance);
    // Connecting freed both cells for good.
    EXPECT_TRUE(sequence->IsFreePosition({0, 0}));
    EXPECT_TRUE(sequence->IsFreePosition({1, 0}));
}

TEST_F(BoardTest, BlocksWithinMergeDistanceDoNotMergeWithoutConnecting) {
    Build(BlockedPair());
    Block* main = At({0, 0});
    Block* partner = At({2, 0});
    // A merge distance of 10 is far beyond the 2 units between the blocks, so distance alone would
    // allow a merge from the first frame and only the missing connection prevents it.
    for (Block* b : {main, partner}) b->_mergeDistance = b->_mergeEffectDistance = 10;
    bool merged = false;
    main->OnMerge += engine::Delegate<Block*, Block*>::Make(this, 1, [&](Block*, Block*) { merged = true; });
    Frames(120);
    EXPECT_FALSE(merged);
    EXPECT_FALSE(main->Merging || partner->Merging);
    // A merge that began without a report would also show here if it switched off the collider or
    // changed the scale.
    EXPECT_TRUE(main->Collider()->Enabled());
    EXPECT_EQ(main->GetTransform().LocalScale(), engine::Vec3(1, 1, 1));
}

// EndDrag normally settles a block on a cell, marks the cell busy and makes the body kinematic.
// Once the pair is connecting, none of this may happen, or a block would be held in place on its
// way to the other.
TEST_F(BoardTest, ReleasingWhileConnectingParksNeitherBlock) {
    Build(BlockedPair());
    Frames(2);
    Block* main = At({0, 0});
    Block* partner = At({2, 0});
    main->StartDrag(main->Position(), false);
    EXPECT_TRUE(main->IsDrag);
    EXPECT_FALSE(partner->IsDrag) << "the partner is dragged along, not dragged";
    Frames(5);
    sequence->Blocks()[1]->Object().SetActive(false);
    Frames(1);
    ASSERT_TRUE(main->ConnectToBlock);
    // The release comes after the connection is made but before the merge, which is the moment
    // under test.
    main->EndDrag(false);
    bool merged = false;
    main->OnMerge += engine::Delegate<Block*, Block*>::Make(this, 1, [&](Block*, Block*) { merged = true; });
    // The condition runs after each frame, so these checks cover the whole way to the merge,
    // including the frame that reports it. They use EXPECT because ASSERT returns without a value
    // and cannot be used in a lambda that returns bool.
    ASSERT_GE(FramesUntil([&] {
                  for (Block* b : {main, partner}) {
                      EXPECT_FALSE(b->Rigidbody()->IsKinematic());
                      // An unchanged grid position shows that the release gave the block no new
                      // cell.
                      EXPECT_EQ(b->CurrentGridPosition, b->StartGridPosition);
                  }
                  EXPECT_TRUE(sequence->IsFreePosition({0, 0}));
                  EXPECT_TRUE(sequence->IsFreePosition({2, 0}));
                  return merged;
              }),
              0);
    EXPECT_FALSE(main->LinkedToGrid());
    EXPECT_FALSE(partner->LinkedToGrid());
}

TEST_F(BoardTest, ABlockLetGoNearItsCellComesBackToIt) {
    Build(BlockedPair());
    Frames(2);
    Block* main = At({0, 0});
    const Vec2 home = main->Position();
    main->StartDrag(home, false);
    EXPECT_TRUE(sequence->IsFreePosition({0, 0})) << "a drag frees the cell it starts from";
    Vec2 connectPoint;
    // The drag is renewed for 20 frames, a third of a second, so that the block really travels
    // towards a finger 0.3 above its cell.
    for (int i = 0; i < 20; ++i) {
        main->Drag(home + Vec2(0, 0.3f), connectPoint);
        Frames(1);
    }
    // Without this check a block that never moved would pass the return below.
    EXPECT_GT(glm::distance(main->Position(), home), 0.1f);
    main->EndDrag(false);
    // No frame has run since EndDrag, so the cell, its busy mark and the kinematic body must all
    // be set by the call itself; only the way back takes frames.
    EXPECT_EQ(main->CurrentGridPosition, GridPosition(0, 0));
    EXPECT_FALSE(sequence->IsFreePosition({0, 0}));
    EXPECT_TRUE(main->Rigidbody()->IsKinematic());
    Frames(30);
    EXPECT_NEAR(glm::distance(main->Position(), home), 0, 1e-3f);
}

// Long at rest, a pair's bodies sleep and their steps skip what cannot have changed; whatever
// does change must still be answered in the very next step, as an awake block answers it.
TEST_F(BoardTest, ABlockLongAtRestAnswersInTheNextStepWhateverMovesIt) {
    // Here poke changes one thing on a sleeping pair, and expect reads the result after exactly
    // one physics step, given the positions both blocks had at rest.
    struct Case {
        const char* what;
        std::function<void(Block& main, Block& partner)> poke;
        std::function<void(const Block& main, Vec2 home, Vec2 partnerAt)> expect;
    };
    // The first two rows are exact: a block moved 0.3 aside is back on its cell after one step,
    // not merely nearer, and a push of (3, 0) is recorded as the unit direction (1, 0, 0).
    const Case cases[] = {
        {"moved off its cell", [](Block& m, Block&) { m.SetPosition(m.Position() + Vec2(0.3f, 0)); },
         [](const Block& m, Vec2 home, Vec2) { EXPECT_EQ(m.Position(), home); }},
        {"pushed", [](Block& m, Block&) { m.Rigidbody()->SetVelocity({3, 0}); },
         [](const Block& m, Vec2, Vec2) { EXPECT_EQ(m.LastDirection, engine::Vec3(1, 0, 0)); }},
        {"partner moved", [](Block&, Block& p) { p.SetPosition(p.Position() + Vec2(0, 1)); },
         [](const Block& m, Vec2 home, Vec2 partnerAt) {
             // The blocks stand 2 apart, so a partner moved up by 1 gives a distance of sqrt(5),
             // about 2.236.
             EXPECT_FLOAT_EQ(m.CurrentDistance, glm::distance(home, partnerAt + Vec2(0, 1)));
         }},
        {"distance overwritten", [](Block& m, Block&) { m.CurrentDistance = 99; },
         [](const Block& m, Vec2 home, Vec2 partnerAt) {
             // The false 99 must be replaced by the measured distance, 2 on this board, although
             // neither block has moved.
             EXPECT_FLOAT_EQ(m.CurrentDistance, glm::distance(home, partnerAt));
         }},
        {"dragged", [](Block& m, Block&) {
             Vec2 connectPoint;
             m.StartDrag(m.Position(), false);
             m.Drag(m.Position() + Vec2(0, 3), connectPoint);
         },
         [](const Block& m, Vec2 home, Vec2) { EXPECT_GT(m.Position().y, home.y); }},
        {"partner dragged", [](Block&, Block& p) {
             Vec2 connectPoint;
             p.StartDrag(p.Position(), false);
             p.Drag(p.Position() + Vec2(0, 3), connectPoint);
         },
         [](const Block& m, Vec2, Vec2) { EXPECT_NE(m.LastDirection, engine::Vec3(0, 0, 0)) << "it follows"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Build(BlockedPair());
        Frames(90);
        Block* main = At({0, 0});
        Block* partner = At({2, 0});
        ASSERT_TRUE(main && partner);
        ASSERT_FALSE(main->Rigidbody()->IsAwake());
        // Both positions are copied before the poke, since the blocks may move afterwards.
        const Vec2 home = main->Position();
        const Vec2 partnerAt = partner->Position();
        // At rest the magnet keeps counting, as the step always did.
        const float lerp = main->_magnetLerp;
        const long long steps = engine::Time::PhysicsStepCount();
        // A frame of 0.02 s runs exactly one physics step, unlike the 1/60 s frames used to reach
        // rest; the assertion on the count holds the test to that.
        engine::FrameLoop::RunFrame(0.02);
        ASSERT_EQ(engine::Time::PhysicsStepCount(), steps + 1);
        // Sleeping must not freeze this value: it still grows by the step's 0.02 s divided by the
        // effect time.
        EXPECT_FLOAT_EQ(main->_magnetLerp, lerp + 0.02f / main->_magnetEffectTime);

        c.poke(*main, *partner);
        engine::FrameLoop::RunFrame(0.02);
        ASSERT_EQ(engine::Time::PhysicsStepCount(), steps + 2);
        c.expect(*main, home, partnerAt);
        TearDown();
    }
}

// A board at rest costs the physics nothing: once every pair is home and asleep, a frame changes
// no body at all. A step that quietly stopped resting (setting a velocity each step, waking a
// body, pushing an unchanged pose) shows here as body changes.
TEST_F(BoardTest, AResting20x20BoardChangesNoBodyInAFrame) {
    // Pairs two cells apart along each row with another pair's block between them: none can meet.
    std::vector<std::vector<int32_t>> rows(20, std::vector<int32_t>(20, 1));
    std::vector<GridPosition> from, to;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; x += 4) {
            // Each group of four cells holds two interleaved pairs: for x = 0 they are 0 with 2
            // and 1 with 3, so each has a block of the other in its way. Five groups in 20 rows
            // make 200 pairs, or 400 blocks. Entries of from and to match by index, so both lists
            // must grow in the same order.
            from.insert(from.end(), {{x, y}, {x + 1, y}});
            to.insert(to.end(), {{x + 2, y}, {x + 3, y}});
        }
    GameSequence* sequence = Build(Shape(rows, from, to));
    ASSERT_EQ(sequence->Blocks().size(), 400u);
    Frames(120);
    // The counters are read only after two seconds of settling, so the changes made while the
    // board comes to rest are not counted.
    const unsigned long long before = engine::Rigidbody2D::ChangeCount();
    const unsigned long long seen = engine::Physics2D::QueryEpoch();
    const long long steps = engine::Time::PhysicsStepCount();
    Frames(10);
    // Ten frames of 1/60 s last about 0.167 s, which holds eight full steps of 0.02 s. Without
    // this check, unchanged counters could simply mean that no step ran.
    EXPECT_GE(engine::Time::PhysicsStepCount(), steps + 8) << "the steps ran";
    EXPECT_EQ(engine::Rigidbody2D::ChangeCount(), before);
    // Nor do the pairs' connection tests ask the physics again: what the queries see stood still.
    EXPECT_EQ(engine::Physics2D::QueryEpoch(), seen);
    EXPECT_EQ(sequence->MergesCount(), 0);
    for (const auto& ref : sequence->Blocks()) {
        const BlockBase* block = ref.Get();
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->Rigidbody()->IsAwake()) << CellText(block->CurrentGridPosition);
    }
}

// On a board at rest what follows a pair sleeps: its link and the link's strain, the main
// block's face, the partner's echo of the connection. Whatever gives one of them work wakes it,
// and it does that work on the very frame, as it did when it was stepped every frame.
TEST_F(BoardTest, ARestingPairsSleepersWakeForWhatGivesThemWorkAndActOnThatFrame) {
    namespace ext = Tarvo::Utils::ExtensionMethods;
    // Gathers what the cases poke and read. It is filled anew for each case, because every SetUp
    // and Build makes new objects and old pointers would dangle.
    struct Pair {
        Block* main = nullptr;
        Block* partner = nullptr;
        BlockBase* obstacle = nullptr;
        Link* link = nullptr;
        LinkStrain* strain = nullptr;
        Face* face = nullptr;
        Vec2 partnerAt{0, 0};
        float z(size_t bone) const { return link->_bones[bone]->GetTransform().Position().z; }
    };
    using engine::FrameStep;
    // Sleep is kept per frame step, so a case names both the component and the step in which it
    // must be asleep before the poke. One frame later, expect looks for the work that step should
    // have done.
    struct Case {
        const char* what;
        std::function<const engine::Component*(const Pair&)> sleeper;
        FrameStep step;
        std::function<void(Pair&)> poke;
        std::function<void(const Pair&)> expect;
    };
    const auto link = [](const Pair& p) -> const engine::Component* { return p.link; };
    const auto strain = [](const Pair& p) -> const engine::Component* { return p.strain; };
    const Case cases[] = {
        {"the link's length changed", link, FrameStep::Update, [](Pair& p) { p.main->MaxDistance = 4; },
         [](const Pair& p) {
             const float stretch = ext::Map01Out(p.main->CurrentDistance, p.link->_minDistance, 4);
             // The weight is the curve's value times 100, so a curve value of 0.5 means a weight
             // of 50.
             EXPECT_FLOAT_EQ(p.link->_meshRenderer->GetBlendShapeWeight(p.link->_pullBlendshapeIndex),
                             p.link->_pullCurve.Evaluate(stretch) * 100);
         }},
        {"the link moved", link, FrameStep::PhysicsStep,
         [](Pair& p) { p.link->GetTransform().SetPosition(p.link->GetTransform().Position() + engine::Vec3(0.5f, 0.5f, 0)); },
         [](const Pair& p) {
             // Only the link's own transform was moved, by half a unit each way; its end bones
             // must be back on the two blocks after the step.
             EXPECT_NEAR(glm::distance(Vec2(p.link->_bones.front()->GetTransform().Position()), p.main->Position()), 0, 1e-4f);
             EXPECT_NEAR(glm::distance(Vec2(p.link->_bones.back()->GetTransform().Position()), p.partnerAt), 0, 1e-4f);
         }},
        {"a block picked up thickens the link", strain, FrameStep::Update,
         [](Pair& p) { p.main->StartDrag(p.main->Position(), false); },
         [](const Pair& p) {
             EXPECT_GE(p.link->_bones.front()->GetTransform().LocalScale().y, p.strain->_dragThickness);
         }},
        {"a block picked up brings the link forward", strain, FrameStep::LateUpdate,
         [](Pair& p) { p.main->StartDrag(p.main->Position(), false); },
         [](const Pair& p) {
             // The camera stands at z = -10, so a more negative z is nearer to it. The lift is
             // added to the bone's usual offset.
             EXPECT_NEAR(p.z(0), -(p.link->BoneOffset() + p.strain->_dragLift), 1e-5f);
         }},
        {"the partner moved", [](const Pair& p) -> const engine::Component* { return p.face; }, FrameStep::Update,
         [](Pair& p) { p.partner->SetPosition(p.partnerAt + Vec2(0, 1)); },
         [](const Pair& p) {
             // The face's time is worked out from this distance, so a stale distance is reported
             // here first and not as a wrong face.
             ASSERT_FLOAT_EQ(p.main->CurrentDistance, glm::distance(p.main->Position(), p.partnerAt + Vec2(0, 1)));
             // The clamp keeps the expected time between 0.01 and 0.99, even with the pair at its
             // nearest or farthest.
             const float t = ext::Clamp(ext::Map01Out(p.main->CurrentDistance, p.face->_minDistance, p.main->MaxDistance),
                                        0.01f, 0.99f);
             EXPECT_FLOAT_EQ(p.face->_animator->GetFloat(Face::MOTION_TIME), t);
         }},
        {"its direction overwritten", [](const Pair& p) -> const engine::Component* { return p.main; },
         FrameStep::PhysicsStep, [](Pair& p) { p.main->LastDirection = engine::Vec3(0, 1, 0); },
         [](const Pair& p) { EXPECT_EQ(p.main->LastDirection, engine::Vec3(0, 0, 0)) << "the step put it back"; }},
        {"its partner picked up", [](const Pair& p) -> const engine::Component* { return p.main; },
         FrameStep::PhysicsStep,
         [](Pair& p) {
             Vec2 connectPoint;
             p.partner->StartDrag(p.partnerAt, false);
             p.partner->Drag(p.partnerAt + Vec2(0, 3), connectPoint);
         },
         [](const Pair& p) { EXPECT_NE(p.main->LastDirection, engine::Vec3(0, 0, 0)) << "it follows"; }},
        {"the obstacle moved off the path", [](const Pair& p) -> const engine::Component* { return p.main; },
         FrameStep::Update, [](Pair& p) { p.obstacle->SetPosition(p.obstacle->Position() + Vec2(0, 3)); },
         [](const Pair& p) { EXPECT_TRUE(p.main->ConnectToBlock); }},
        {"the obstacle moved to another layer", [](const Pair& p) -> const engine::Component* { return p.main; },
         FrameStep::Update, [](Pair& p) { p.obstacle->Object().SetLayer(0); },
         [](const Pair& p) { EXPECT_TRUE(p.main->ConnectToBlock); }},
        {"the path opened", [](const Pair& p) -> const engine::Component* { return p.partner; }, FrameStep::Update,
         [](Pair& p) { p.obstacle->Object().SetActive(false); },
         [](const Pair& p) {
             EXPECT_TRUE(p.main->ConnectToBlock);
             EXPECT_TRUE(p.partner->ConnectToBlock) << "the partner follows its main block";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Build(BlockedPair());
        Frames(90);
        Pair p;
        p.main = At({0, 0});
        p.partner = At({2, 0});
        p.obstacle = sequence->Blocks()[1].Get();
        // The link is a root object of the scene, not a child of a block. With one pair on the
        // board there is one link to find.
        for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
            if (auto* l = root->GetComponent<Link>()) p.link = l;
        ASSERT_TRUE(p.main && p.partner && p.obstacle && p.link);
        p.strain = p.link->GetComponent<LinkStrain>();
        std::vector<Face*> faces;
        p.main->Object().GetComponentsInChildren<Face>(faces);
        // Of the faces under the block, the one that has been initialised is used.
        for (Face* f : faces)
            if (f->Inited()) p.face = f;
        ASSERT_TRUE(p.strain && p.face);
        p.partnerAt = p.partner->Position();
        // If the component were awake in this step, the case would pass without showing that the
        // poke wakes it.
        ASSERT_TRUE(c.sleeper(p)->IsAsleep(c.step)) << "the board is at rest";
        c.poke(p);
        const long long steps = engine::Time::PhysicsStepCount();
        engine::FrameLoop::RunFrame(0.02);
        ASSERT_EQ(engine::Time::PhysicsStepCount(), steps + 1);
        c.expect(p);
        TearDown();
    }
}

TEST_F(BoardTest, ColourIsAppliedOnceAndOnlyTheTwoColoursAreOverridden) {
    Build(BlockedPair());
    Block* block = At({0, 0});
    ASSERT_TRUE(block->ColorApplied) << "the set-up coloured the pair";
    const engine::MaterialPtr first = block->BlockMaterial;
    const engine::MaterialPtr other = engine::MaterialRef("Pair 2").Get();
    // The second material must differ from the first, or a repeated colouring could not be told
    // from a refused one.
    ASSERT_NE(first, other);
    engine::MaterialPropertyBlock before;
    block->MeshRenderer->GetPropertyBlock(before);

    // A block takes its colour once: a later call returns false and leaves both the material and
    // the overrides as they were.
    EXPECT_FALSE(block->ApplyColor(other));
    EXPECT_EQ(block->BlockMaterial, first);
    engine::MaterialPropertyBlock after;
    block->MeshRenderer->GetPropertyBlock(after);
    EXPECT_EQ(after.Colors(), before.Colors());
    ASSERT_EQ(after.Colors().size(), 2u);
    // The pair's colours reach the renderer as property overrides copied from the material, which
    // is why the renderer can go on sharing the template's material.
    EXPECT_EQ(after.GetColor(Block::MATERIAL_ALBEDO_COLOR_ID), first->GetColor(Block::MATERIAL_ALBEDO_COLOR_ID));
    EXPECT_EQ(after.GetColor(Block::MATERIAL_EMISSION_COLOR_ID), first->GetColor(Block::MATERIAL_EMISSION_COLOR_ID));
    const auto* prefab = config->GridObjectsData.GridObjects[0].Block.GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(block->MeshRenderer->SharedMaterial(), prefab->SharedMaterial()) << "the renderer keeps its own material";
}

}  // namespace
}  // namespace boardtest
