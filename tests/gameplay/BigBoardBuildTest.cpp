// A board of more cells than one frame builds goes up over frames: it must end up as the same
// board a build on one frame makes, its pairs must stay asleep until it stands whole, and the
// transition must keep it covered until then.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "BoardFixture.h"
#include "core/Services/ServicesEvents.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/random/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BlockItem.h"
#include "presentation/Face.h"
#include "presentation/TransitionController.h"
#include "services/GameService.h"
#include "services/ServicesFixture.h"

namespace boardtest {
namespace {

// Side by side pairs, each free to merge at once: rows of [1 1 1 1], the first cell with the
// second and the third with the fourth, enough rows to pass one frame's share of cells.
ShapeGrid FreePairs(int rows) {
    ShapeGrid g;
    for (int y = 0; y < rows; ++y) {
        g.Rows.push_back({{1, 1, 1, 1}});
        for (int x : {0, 2}) {
            g.From.push_back({x, y});
            g.To.push_back({x + 1, y});
        }
    }
    return g;
}

constexpr int ROWS = static_cast<int>(GameSequence::BUILD_CELLS_PER_FRAME / 4 * 2 + 3);

// What a built board is made of, cell by cell: the partner's cell, the item, the colour and the
// turn of the block.
using Cell = std::tuple<GridPosition, std::string, engine::Color, float>;

std::vector<Cell> Describe(const GameSequence& s) {
    std::vector<Cell> out;
    for (const auto& ref : s.Blocks()) {
        const auto* b = dynamic_cast<const Block*>(ref.Get());
        if (!b) {
            out.emplace_back(GridPosition{-1, -1}, "", engine::Color{}, 0.0f);
            continue;
        }
        const Block* partner = b->ConnectedBlock();
        out.emplace_back(partner ? partner->CurrentGridPosition : GridPosition{-1, -1},
                         b->OriginalItem ? b->OriginalItem->Object().Name() : "",
                         b->BlockMaterial ? b->BlockMaterial->GetColor(Block::MATERIAL_ALBEDO_COLOR_ID) : engine::Color{},
                         b->GetTransform().EulerAngles().z);
    }
    return out;
}

class Runner : public engine::ComponentT<Runner> {};

using BigBoardBuildTest = BoardTest;

TEST_F(BigBoardBuildTest, ABoardBuiltOverFramesIsTheBoardOfOneFrame) {
    engine::Random::InitState(7);
    Build(FreePairs(ROWS));
    const std::vector<Cell> whole = Describe(*sequence);
    const int links = sequence->LinksCount();
    ASSERT_EQ(links, 2 * ROWS);

    SetUp();
    engine::Random::InitState(7);
    Load(FreePairs(ROWS));
    EXPECT_TRUE(GameSequence::BoardPending());
    const int frames = FramesUntil([this] { return sequence->BoardBuilt(); });
    ASSERT_GT(frames, 3) << "more than one frame's share of cells is built over several frames";
    EXPECT_EQ(sequence->LinksCount(), links);
    EXPECT_EQ(Describe(*sequence), whole);
    EXPECT_FALSE(GameSequence::BoardPending());
}

TEST_F(BigBoardBuildTest, PairsWakeTogetherOnceTheBoardStandsWhole) {
    Load(FreePairs(ROWS));
    const int frames = FramesUntil([this] {
        // Until then no pair is tied, looks for its partner or moves, however early it was made.
        for (const auto& ref : sequence->Blocks())
            if (const auto* b = dynamic_cast<const Block*>(ref.Get()); b && (b->IsInited() || b->ConnectToBlock))
                ADD_FAILURE() << "a block woke at " << CellText(b->CurrentGridPosition) << " before the board stood whole";
        return sequence->BoardBuilt();
    });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(sequence->MergesCount(), 0);
    Frames(1);
    for (const auto& ref : sequence->Blocks()) {
        const auto* b = dynamic_cast<const Block*>(ref.Get());
        EXPECT_TRUE(b->IsInited()) << "every pair wakes on the frame after";
        // Awake as on a board of one frame: the main block's rope holds its partner at the
        // link's length, and the face shown stands upright on its turned block.
        const auto* rope = b->GetComponent<engine::DistanceJoint2D>();
        EXPECT_EQ(rope->Enabled(), b->IsMain());
        if (b->IsMain()) {
            EXPECT_EQ(rope->ConnectedBody(), b->ConnectedBlock()->Rigidbody());
            EXPECT_FLOAT_EQ(rope->Distance(), b->MaxDistance);
        }
        std::vector<Face*> faces;
        b->Object().GetComponentsInChildren(faces);
        ASSERT_FALSE(faces.empty());
        for (const Face* face : faces) {
            EXPECT_TRUE(face->Inited());
            EXPECT_NEAR(std::abs(face->GetTransform().Rotation().w), 1.0f, 1e-5f) << CellText(b->CurrentGridPosition);
        }
    }
    // Free to merge, every pair does.
    EXPECT_GT(FramesUntil([this] { return sequence->MergesCount() == sequence->LinksCount(); }), 0);
}

TEST_F(BigBoardBuildTest, TheTransitionKeepsABoardBeingBuiltCovered) {
    TransitionController* transition = nullptr;
    {
        engine::BuildScope scope;
        engine::SceneObject* canvas = engine::CreateUiObject("Transition");
        canvas->AddComponent<engine::Canvas>();
        auto* image = engine::CreateUiObject("Image", &canvas->GetTransform())->AddComponent<engine::Image>();
        transition = canvas->AddComponent<TransitionController>();
        transition->TransitionImage = image;
    }
    auto* runner = engine::CreateObject("Runner")->AddComponent<Runner>();
    engine::RoutineHandle cover = runner->StartRoutine(transition->Show(true, 0));
    Frames(1);
    ASSERT_FALSE(cover.IsRunning());

    Load(FreePairs(ROWS));
    engine::RoutineHandle uncover = runner->StartRoutine(transition->Show(false, 0.1f));
    const int built = FramesUntil([&] {
        EXPECT_EQ(transition->Alpha(), 1.0f) << "the board is seen only whole";
        return sequence->BoardBuilt();
    });
    ASSERT_GT(built, 0);
    EXPECT_GT(FramesUntil([&] { return !uncover.IsRunning(); }), 0);
    EXPECT_EQ(transition->Alpha(), 0.0f);

    // A board of one frame's cells is not waited for: the fade starts at once.
    SetUp();
    Load(Shape({{1, 1}}, {{0, 0}}, {{1, 0}}));
    EXPECT_FALSE(GameSequence::BoardPending());
}

// The level's start is what its analytics report: a press the play loop never saw, made while the
// board still goes up behind the cover, is no start; the first press it can take is.
TEST_F(BigBoardBuildTest, APressWhileTheBoardGoesUpStartsNothing) {
    struct Starts {
        int n = 0;
        void Count() { ++n; }
    } starts;
    ServicesEvents::OnStartGame += engine::Bind(&starts, &Starts::Count);
    Load(FreePairs(ROWS));
    auto* input = engine::CreateObject("Finger")->AddComponent<servicestest::FakeInput>();
    ServiceSlot<IInputService>::Slot = input;
    engine::CreateObject("Game")->AddComponent<GameService>();
    Frames(3);
    ASSERT_TRUE(GameSequence::BoardPending());
    input->pressed = true;
    Frames(2);
    input->pressed = false;
    ASSERT_GT(FramesUntil([this] { return sequence->BoardBuilt(); }), 0);
    Frames(1);
    EXPECT_EQ(starts.n, 0) << "the level started on a press its board never took";
    input->pressed = true;
    Frames(1);
    EXPECT_EQ(starts.n, 1);
    ServicesEvents::OnStartGame -= engine::Bind(&starts, &Starts::Count);
}

}  // namespace
}  // namespace boardtest
