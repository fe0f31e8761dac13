// A control tree that stands still is neither laid out, nor meshed, nor hit-tested again; every
// kind of change still shows in the frame it was made.
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

namespace {

// An image that counts the hit tests it answers.
class CountedImage : public ComponentT<CountedImage, Image> {
public:
    static inline int hitTests = 0;
    bool Raycast(Vec2 screen) const override {
        ++hitTests;
        return Image::Raycast(screen);
    }
};

// A component none of the interface's passes reads, as an animator or a game script.
class Plain : public ComponentT<Plain> {};

class UnchangedTreeTest : public UiTest {
public:
    // A row of five 100 x 100 images under a horizontal group at the canvas's lower left, and an
    // event system, laid out and drawn once.
    void SetUp() override {
        UiTest::SetUp();
        cells.clear();
        canvas = MakeCanvas();
        row = Box(canvas, "row", 0, 0, 500, 100);
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->childForceExpandWidth = false;
        group->childControlWidth = false;
        group->childControlHeight = false;
        for (int i = 0; i < 5; ++i) {
            SceneObject* cell = Box(row, "cell " + std::to_string(i), 0, 0, 100, 100);
            cells.push_back(cell->AddComponent<CountedImage>());
        }
        CreateObject("events")->AddComponent<EventSystem>();
        Frames(2);
        BuildUiDrawList(list);
    }

    // The lower-left corner of each cell's quad in the draw list, in drawing order.
    std::vector<Vec2> Corners() const {
        std::vector<Vec2> out;
        for (size_t q = 0; q + 3 < list.vertices.size(); q += 4) {
            Vec2 lo = list.vertices[q].position;
            for (size_t k = 1; k < 4; ++k) lo = glm::min(lo, list.vertices[q + k].position);
            out.push_back(lo);
        }
        return out;
    }

    SceneObject* canvas = nullptr;
    SceneObject* row = nullptr;
    std::vector<CountedImage*> cells;
    UiDrawList list;
};

TEST_F(UnchangedTreeTest, AStandingTreeIsNotLaidOutRebuiltOrHitAgain) {
    const uint64_t layouts = Canvas::Layouts();
    const std::vector<Vec2> before = Corners();
    ASSERT_EQ(before.size(), 5u);
    // The mouse rests over the third cell.
    Input::QueueMouseMove({250, 50});
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), &cells[2]->Object());
    const int hits = CountedImage::hitTests;
    Frames(30);
    BuildUiDrawList(list);
    EXPECT_EQ(Canvas::Layouts(), layouts);
    EXPECT_EQ(CountedImage::hitTests, hits) << "a resting pointer over a standing tree needs no new hit test";
    EXPECT_EQ(Corners(), before);
    // A move is news: the pointer is hit-tested again and finds the next cell.
    Input::QueueMouseMove({350, 50});
    Frames(1);
    EXPECT_GT(CountedImage::hitTests, hits);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), &cells[3]->Object());
}

// Each change, made between two frames, is in the layout, the draw list and the hit test of the
// very next frame.
TEST_F(UnchangedTreeTest, EveryKindOfChangeShowsOnTheFrameItIsMade) {
    struct Case {
        const char* what;
        std::function<void(UnchangedTreeTest&)> change;
        std::function<void(UnchangedTreeTest&)> check;
    };
    const std::vector<Case> cases = {
        {"a cell hidden: the row closes up",
         [](UnchangedTreeTest& t) { t.cells[0]->Object().SetActive(false); },
         [](UnchangedTreeTest& t) {
             const std::vector<Vec2> c = t.Corners();
             ASSERT_EQ(c.size(), 4u);
             EXPECT_EQ(c[0], Vec2(0, 0));
         }},
        {"a cell's width changed: the cells after it move",
         [](UnchangedTreeTest& t) { t.cells[0]->Object().GetComponent<RectTransform>()->SetSizeDelta({150, 100}); },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners()[1], Vec2(150, 0)); }},
        {"a cell scaled by code (as an animation does)",
         [](UnchangedTreeTest& t) { t.cells[4]->GetTransform().SetLocalScale({0.5f, 0.5f, 1}); },
         [](UnchangedTreeTest& t) {
             // Scaled about its pivot, its lower-left corner: the upper-right one comes in.
             const Vec2 far = t.list.vertices[4 * 4 + 2].position;
             EXPECT_EQ(far, Vec2(450, 50));
         }},
        {"the row moved by code",
         [](UnchangedTreeTest& t) { t.row->GetTransform().SetLocalPosition(t.row->GetTransform().LocalPosition() + Vec3(0, 300, 0)); },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners()[0], Vec2(0, 300)); }},
        {"a cell's colour and a cell's tint",
         [](UnchangedTreeTest& t) {
             t.cells[1]->SetColor(Color{1, 0, 0, 1});
             t.cells[2]->SetTint(Color{0, 0, 1, 1});
         },
         [](UnchangedTreeTest& t) {
             EXPECT_EQ(t.list.vertices[4].color, ToColor32(Color{1, 0, 0, 1}));
             EXPECT_EQ(t.list.vertices[8].color, ToColor32(Color{0, 0, 1, 1}));
         }},
        {"a cell scaled, then moved by code in the same frame: the row puts it back",
         [](UnchangedTreeTest& t) {
             // The move comes after the transform has already told of the scale.
             Transform& cell = t.cells[1]->GetTransform();
             cell.SetLocalScale({0.5f, 0.5f, 1});
             cell.SetLocalPosition(cell.LocalPosition() + Vec3(0, 300, 0));
         },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners()[1], Vec2(100, 0)); }},
        {"a cell added",
         [](UnchangedTreeTest& t) { Box(t.row, "cell 5", 0, 0, 100, 100)->AddComponent<Image>(); },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners().size(), 6u); }},
        {"a cell's image switched off",
         [](UnchangedTreeTest& t) { t.cells[3]->SetEnabled(false); },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners().size(), 4u); }},
        {"the screen resized: the canvas scales",
         [](UnchangedTreeTest& t) {
             t.canvas->GetComponent<Canvas>()->scaleFactor = 2;
             Screen::SetSize(kWidth * 2, kHeight * 2);
         },
         [](UnchangedTreeTest& t) { EXPECT_EQ(t.Corners()[1], Vec2(200, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Frames(5);
        c.change(*this);
        Frames(1);
        BuildUiDrawList(list);
        c.check(*this);
    }
}

TEST_F(UnchangedTreeTest, AControlHiddenUnderARestingPointerIsLeftOnThatFrame) {
    Input::QueueMouseMove({150, 50});
    Frames(3);
    ASSERT_EQ(EventSystem::Current()->HoverTarget(), &cells[1]->Object());
    cells[1]->Object().SetActive(false);
    // Hits follow the layout as last drawn: first the hidden cell is gone from under the pointer,
    // then, once the row has closed up, the third cell is under it.
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), nullptr);
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), &cells[2]->Object());
    cells[2]->SetRaycastTarget(false);
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), nullptr);
}

// What changes outside the canvases, or in components their passes do not read, is no news for
// them: the level's board hides and moves its blocks on every frame of play.
TEST_F(UnchangedTreeTest, ChangesTheInterfaceDoesNotShowAreNoNewsForIt) {
    struct Case {
        const char* what;
        std::function<void(UnchangedTreeTest&)> change;
        bool hitAgain = false;
    };
    SceneObject* block = CreateObject("block");
    SceneObject* board = CreateObject("board");
    Plain* animator = cells[0]->Object().AddComponent<Plain>();
    const std::vector<Case> cases = {
        {"an object under no canvas hidden and shown", [block](UnchangedTreeTest&) { block->SetActive(!block->ActiveSelf()); }},
        {"... re-parented", [block, board](UnchangedTreeTest&) { block->GetTransform().SetParent(&board->GetTransform()); }},
        {"... given a component", [block](UnchangedTreeTest&) { block->AddComponent<Plain>(); }},
        {"... destroyed", [](UnchangedTreeTest&) { World::Get().Destroy(CreateObject("spark")); }},
        {"a plain component on a cell switched off", [animator](UnchangedTreeTest&) { animator->SetEnabled(!animator->Enabled()); }},
        {"... added to a cell", [](UnchangedTreeTest& t) { t.cells[1]->Object().AddComponent<Plain>(); }},
        {"a cell scaled: what it covers is hit again, but nothing is laid out",
         [](UnchangedTreeTest& t) { t.cells[4]->GetTransform().SetLocalScale({0.5f, 0.5f, 1}); }, true},
    };
    Input::QueueMouseMove({250, 50});
    Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t layouts = Canvas::Layouts();
        const int hits = CountedImage::hitTests;
        c.change(*this);
        Frames(1);
        EXPECT_EQ(Canvas::Layouts(), layouts);
        if (c.hitAgain) EXPECT_GT(CountedImage::hitTests, hits);
        else EXPECT_EQ(CountedImage::hitTests, hits);
    }
}

// An animation turns or scales a few controls on every frame: a resting pointer's target is
// looked for again only when one of them carries it or covers the point, and then on that frame.
TEST_F(UnchangedTreeTest, ControlsScaledUnderARestingPointerAreFollowedOnTheFrame) {
    Input::QueueMouseMove({280, 80});
    Frames(2);
    ASSERT_EQ(EventSystem::Current()->HoverTarget(), &cells[2]->Object());
    const int hits = CountedImage::hitTests;
    cells[4]->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), &cells[2]->Object());
    EXPECT_LT(CountedImage::hitTests - hits, static_cast<int>(cells.size())) << "not every control is hit again";
    cells[2]->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), nullptr) << "scaled away from under the pointer";
    cells[1]->GetTransform().SetLocalScale({2, 2, 1});
    Frames(1);
    EXPECT_EQ(EventSystem::Current()->HoverTarget(), &cells[1]->Object()) << "scaled to cover the point";
}

}  // namespace
