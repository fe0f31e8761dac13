// The game's interface over a level is laid out and drawn again only when something in it
// changes, and then on the very frame it changes: the bar when an item arrives, the victory
// screen when the level is won.
#include "ScreensFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"

namespace {

using screenstest::ScreensTest;

// A level without tutorial hints, whose hand would move on every frame by design.
class StandingUiTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        const std::filesystem::path levels = Folder() / "levels";
        WriteFile(levels / "levels.json", R"({"Levels": ["Level03.json"]})");
        WriteFile(levels / "Level03.json", ReadFile(std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/classic/Level03.json"));
        content::SetLevelsFolder(levels);
    }
};

// The draw list's vertices, as positions and colours, to compare two frames.
std::vector<std::pair<engine::Vec2, engine::Color32>> Drawn() {
    engine::UiDrawList list;
    engine::BuildUiDrawList(list);
    std::vector<std::pair<engine::Vec2, engine::Color32>> out;
    for (const engine::UiVertex& v : list.vertices) out.emplace_back(v.position, v.color);
    return out;
}

TEST_F(StandingUiTest, TheBarAndTheScreensChangeOnTheFrameTheyChangeAndOnlyThen) {
    StartGame();
    GameUI* game = Screen<GameUI>();
    ASSERT_TRUE(game);
    ASSERT_FALSE(game->BarItems().empty());
    Frames(60);  // the level's opening animations are over

    // Standing still: nothing laid out again, the same picture.
    const auto standing = Drawn();
    const uint64_t layouts = engine::Canvas::Layouts();
    Frames(20);
    EXPECT_EQ(engine::Canvas::Layouts(), layouts);
    EXPECT_EQ(Drawn(), standing);

    // An item arrives: its slot's collected animation shows on the next frame.
    game->BarItems().front()->Activate();
    Frames(1);
    EXPECT_NE(Drawn(), standing);

    // Won: the victory screen is drawn, and a pointer resting over where its next button comes
    // finds the button as soon as it is drawn there.
    Frames(60);
    VictoryUI* victory = Screen<VictoryUI>();
    ASSERT_TRUE(victory);
    const auto beforeWin = Drawn();
    Services::Game()->Victory();
    Frames(1);
    ASSERT_TRUE(Shown(victory));
    EXPECT_NE(Drawn(), beforeWin);
    const engine::Vec2 next = CentreOf(victory->NextButton.Get());
    engine::Input::QueueMouseMove(next);
    Frames(1);
    engine::SceneObject* hovered = engine::EventSystem::Current()->HoverTarget();
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(hovered->GetTransform().IsChildOf(&victory->NextButton->GetTransform()))
        << "hovering " << hovered->Name();
}

}  // namespace
