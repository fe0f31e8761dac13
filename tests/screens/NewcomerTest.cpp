// The game as a newcomer meets it: the tutorial hand teaches a real winning move, the pause
// panel, stars against the par, the end of the level list, and a board kept whole beside the
// interface on every window shape.
#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "content/LevelScene.h"
#include "engine/app/Runner.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/time/Time.h"
#include "presentation/BoardFit.h"
#include "presentation/TutorialHand.h"
#include "presentation/TutorialObject.h"
#include "presentation/UI/HudRegion.h"
#include "presentation/UI/LevelTextUI.h"
#include "presentation/UI/PauseController.h"

namespace {

using screenstest::ScreensTest;
using engine::Vec2;

class NewcomerTest : public ScreensTest {
protected:
    void TearDown() override {
        content::SetLevelsFolder(std::filesystem::path(TETHER_CONTENT_DIR) / "levels");
        engine::Screen::SetSize(1080, 1920);
        ScreensTest::TearDown();
    }
    // The first level with its shortest win written in, as the level files carry it.
    void StartTutorialLevel() {
        content::SetLevelsFolder(std::filesystem::path(TETHER_SOURCE_DIR) / "tests/fixtures/tutorial");
        StartGame();
    }
    template <class T>
    static T* InLevel() {
        std::vector<T*> found;
        for (const auto& root : engine::SceneManager::Get().ActiveScene()->Roots())
            root->GetComponentsInChildren(found, true);
        return found.empty() ? nullptr : found.front();
    }
    static void MouseDrag(Vec2 from, Vec2 to, int steps = 20) {
        engine::Input::QueueMouseMove(from);
        engine::Input::QueueMouseButton(0, true, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        engine::Input::QueueMouseButton(0, false, to);
        Frames(1);
    }
    static Vec2 OnScreen(engine::Vec3 world) { return Vec2(engine::Camera::Main()->WorldToScreenPoint(world)); }
};

TEST_F(NewcomerTest, CopyingTheTutorialHandWinsTheFirstLevelAndATapBesideTheBlocksLeavesItShown) {
    StartTutorialLevel();
    TutorialHand* hand = InLevel<TutorialHand>();
    TutorialObject* hint = InLevel<TutorialObject>();
    ASSERT_TRUE(hand && hint);
    Vec2 from, to;
    ASSERT_TRUE(hand->StartScreenPoint(from) && hand->EndScreenPoint(to));

    // The hand starts on the block of the move's cell.
    engine::Vec3 cell;
    ASSERT_TRUE(GameSequence::Instance->GetWorldPosition({0, 0}, cell));
    EXPECT_LT(glm::distance(from, OnScreen(cell)), 2.0f);

    // A tap that picks no block up is not the move: the hint stays, and so does the game.
    MouseDrag({5, 5}, {6, 5}, 2);
    Frames(5);
    EXPECT_TRUE(hint->Object().ActiveSelf()) << "a tap beside the blocks removed the hint";

    // Picking the block up and putting it back: the hint goes, and comes back to an idle player.
    MouseDrag(from, from, 4);
    Frames(5);
    EXPECT_FALSE(hint->Object().ActiveSelf());
    FramesUntil([&] { return hint->Object().ActiveSelf(); }, 60 * 10);
    EXPECT_TRUE(hint->Object().ActiveSelf()) << "the hint did not come back after ten idle seconds";

    // Doing what the hand does wins the level.
    ASSERT_TRUE(hand->StartScreenPoint(from) && hand->EndScreenPoint(to));
    MouseDrag(from, to);
    auto* victory = Screen<VictoryUI>();
    FramesUntil([&] { return Shown(victory); }, 60 * 8);
    ASSERT_TRUE(Shown(victory)) << "the hand's move did not win the level";
    // Two moves against a par of one.
    EXPECT_EQ(GameSequence::Instance->MovesCount(), 2);
    EXPECT_EQ(victory->ShownStars(), 2);
    EXPECT_EQ(victory->_message->_textMesh->GetText(), "Solved in 2 moves – par is 1");
}

// The shipped first level, once its file carries its moves: a player who copies the hand wins.
TEST_F(NewcomerTest, CopyingTheHandWinsTheShippedFirstLevel) {
    content::SetLevelsFolder(std::filesystem::path(TETHER_CONTENT_DIR) / "levels");
    StartGame();
    TutorialHand* hand = InLevel<TutorialHand>();
    if (!hand) GTEST_SKIP() << "the shipped first level shows no move yet";
    Vec2 from, to;
    ASSERT_TRUE(hand->StartScreenPoint(from) && hand->EndScreenPoint(to));
    MouseDrag(from, to);
    FramesUntil([&] { return Shown(Screen<VictoryUI>()); }, 60 * 8);
    EXPECT_TRUE(Shown(Screen<VictoryUI>())) << "the hand's move does not win the shipped first level";
}

TEST_F(NewcomerTest, StarsComeFromTheMovesAgainstThePar) {
    struct Case {
        int moves, par, stars;
    };
    for (const Case& c : {Case{1, 1, 3}, Case{3, 4, 3}, Case{5, 4, 2}, Case{8, 4, 2}, Case{9, 4, 1}, Case{7, 0, 3}})
        EXPECT_EQ(VictoryUI::StarsFor(c.moves, c.par), c.stars) << c.moves << " moves, par " << c.par;
    EXPECT_STREQ(VictoryUI::ResultTextId(1, 1), "victory.solved_at_par");
    EXPECT_STREQ(VictoryUI::ResultTextId(2, 1), "victory.solved_over_par");
    EXPECT_STREQ(VictoryUI::ResultTextId(4, 0), "victory.solved");
}

TEST_F(NewcomerTest, EscPausesTheBoardAndTheMenuSwitchesTheSoundAndTheLanguage) {
    StartGame();
    auto* pause = Screen<PauseUI>();
    ASSERT_TRUE(pause);
    engine::Input::QueueKeyDown(engine::Key::Escape);
    Frames(2);
    EXPECT_TRUE(Shown(pause));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(Services::Input());
    EXPECT_FALSE(Services::Input()->Enabled()) << "the board takes touches under the pause panel";

    ASSERT_TRUE(Services::Audio());
    ASSERT_TRUE(pause->SoundButton) << "button";
    ASSERT_TRUE(pause->_soundLabel) << "label";
    ASSERT_TRUE(pause->ResumeButton) << "resume";
    const bool muted = Services::Audio()->Mute();
    pause->SoundButton->Press();
    FramesUntil([&] { return Services::Audio()->Mute() != muted; }, 60);
    EXPECT_NE(Services::Audio()->Mute(), muted);
    EXPECT_EQ(pause->_soundLabel->_textMesh->GetText(), muted ? "SOUND: ON" : "SOUND: OFF");

    // The language entry goes on to the next language and the panel reads in it; thirteen
    // presses go round every language back to the first.
    ASSERT_TRUE(Services::Localisation() && pause->LanguageButton);
    const auto language = Services::Localisation()->Language();
    const std::string soundText = pause->_soundLabel->_textMesh->GetText();
    pause->LanguageButton->Press();
    Frames(2);
    EXPECT_NE(Services::Localisation()->Language(), language);
    EXPECT_NE(pause->_soundLabel->_textMesh->GetText(), soundText) << "the panel did not follow the language";
    for (int i = 0; i < 12; ++i) pause->LanguageButton->Press();
    Frames(2);
    EXPECT_EQ(Services::Localisation()->Language(), language);
    EXPECT_EQ(pause->_soundLabel->_textMesh->GetText(), soundText);

    engine::Input::QueueKeyDown(engine::Key::Escape);
    Frames(2);
    EXPECT_FALSE(Shown(pause));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Services::Input()->Enabled());
    EXPECT_FALSE(engine::QuitRequested()) << "Esc must not leave the game";
}

TEST_F(NewcomerTest, AfterTheLastLevelTheGameSaysSoAndOffersToPlayThemAgainUnderTheirOwnNumbers) {
    const int32_t levels = static_cast<int32_t>(content::LevelBuildEntries().size());
    ASSERT_GT(levels, 0);
    WriteFile(SavePath(), "{\"Level\":" + std::to_string(levels) + "}");
    StartGame();
    Services::Game()->Victory();
    Frames(2);
    auto* victory = Screen<VictoryUI>();
    ASSERT_TRUE(Shown(victory));
    EXPECT_EQ(victory->_message->_textMesh->GetText(), "You finished every level!");
    EXPECT_EQ(victory->_nextLabel->_textMesh->GetText(), "PLAY AGAIN");

    victory->NextButton->Press();
    FramesUntil([&] { return LevelReady(setUps, 2); });
    ASSERT_TRUE(LevelReady(setUps, 2));
    EXPECT_EQ(setUps.levels.back(), levels + 1);
    const auto* label = Screen<GameUI>()->Object().GetComponentInChildren<LevelTextUI>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->_levelTextMesh->GetText(), "LEVEL 1");
}

// Nothing of the board under the interface, nothing of either off the screen.
void ExpectLaidOut(const std::string& shape) {
    SCOPED_TRACE(shape);
    auto* fit = engine::Camera::Main()->Object().GetComponent<BoardFit>();
    ASSERT_TRUE(fit);
    const engine::UiRect screen{0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    auto inside = [&](const engine::UiRect& r) {
        return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.XMax() <= screen.XMax() + 0.5f &&
               r.YMax() <= screen.YMax() + 0.5f;
    };
    auto overlap = [](const engine::UiRect& a, const engine::UiRect& b) {
        return a.x < b.XMax() - 0.5f && b.x < a.XMax() - 0.5f && a.y < b.YMax() - 0.5f && b.y < a.YMax() - 0.5f;
    };
    const engine::UiRect board = fit->BoardScreenRect();
    ASSERT_FALSE(board.Empty());
    EXPECT_TRUE(inside(board)) << "board " << board.x << "," << board.y << " " << board.width << "x" << board.height;
    const auto& hud = HudRegion::Shown();
    EXPECT_GE(hud.size(), 4u) << "the label, the restart button, the bar and the hint";
    for (size_t i = 0; i < hud.size(); ++i) {
        const engine::UiRect r = hud[i]->ScreenRect();
        const std::string name = hud[i]->Object().Name();
        EXPECT_TRUE(inside(r)) << name << " runs off the screen";
        EXPECT_FALSE(overlap(r, board)) << name << " covers the board";
        for (size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(overlap(r, hud[j]->ScreenRect())) << name << " covers " << hud[j]->Object().Name();
    }
}

TEST_F(NewcomerTest, EveryWindowShapeShowsTheWholeBoardBesideTheInterfaceAndFollowsResizing) {
    std::string why;
    auto gl = engine::OffscreenRenderer::Start(why);
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{300, 900}, {720, 1280}, {700, 700}, {1000, 350}, {3840, 2160}};
    for (const Shape& s : shapes) {
        Fresh();
        engine::Screen::SetSize(s.width, s.height);
        StartTutorialLevel();
        Frames(3);
        if (gl) {
            engine::Picture shot;
            EXPECT_TRUE(gl->Capture(shot));
            EXPECT_EQ(shot.width, s.width);
        }
        ExpectLaidOut(std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    // The last game goes on through a window dragged to nothing and to a huge size, and lays
    // itself out again for each shape it is given.
    for (const Shape& s : {Shape{1, 1}, Shape{4096, 4096}, Shape{300, 900}, Shape{1000, 350}}) {
        engine::Screen::SetSize(s.width, s.height);
        Frames(3);
        if (s.width > 1) ExpectLaidOut("resized to " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
}

}  // namespace
