#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "engine/ui/Button.h"
#include "services/GameService.h"
#include "core/Services/IGameScreens.h"
#include "services/SceneService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::FakeInput;
using servicestest::ServicesTest;
using Screen = IGameScreens::Screen;

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

const char* NameOf(Screen s) {
    switch (s) {
        case Screen::Game: return "GameUI";
        case Screen::Victory: return "VictoryUI";
        case Screen::Defeat: return "DefeatUI";
        case Screen::Debug: return "DebugUI";
        case Screen::Pause: return "PauseUI";
    }
    return "?";
}

// Screens that write down what is shown, with real buttons on the victory, defeat and game
// screens.
class RecordingScreens : public engine::ComponentT<RecordingScreens>, public IGameScreens {
public:
    engine::Ref<engine::Button> next[2], restart[3];  // victory, defeat (, game)

    void SetShown(Screen screen, bool shown) override {
        Journal().push_back(std::string(NameOf(screen)) + (shown ? " shown" : " hidden"));
    }
    engine::Button* NextButton(Screen screen) const override {
        if (screen == Screen::Victory) return next[0].Get();
        if (screen == Screen::Defeat) return next[1].Get();
        return nullptr;
    }
    engine::Button* RestartButton(Screen screen) const override {
        if (screen == Screen::Victory) return restart[0].Get();
        if (screen == Screen::Defeat) return restart[1].Get();
        if (screen == Screen::Game) return restart[2].Get();
        return nullptr;
    }

protected:
    void OnCreate() override { ServiceSlot<IGameScreens>::Slot = this; }
};

struct EventJournal {
    const FakeInput* input = nullptr;  // when set, OnInit notes whether input was already on
    void Init() { Journal().push_back(input && input->enabled ? "OnInit, input on" : "OnInit"); }
    void StartGame() { Journal().push_back("OnStartGame"); }
    void Victory() { Journal().push_back("OnVictory"); }
    void Defeat() { Journal().push_back("OnDefeat"); }
    EventJournal() {
        ServicesEvents::OnInit += engine::Bind(this, &EventJournal::Init);
        ServicesEvents::OnStartGame += engine::Bind(this, &EventJournal::StartGame);
        ServicesEvents::OnVictory += engine::Bind(this, &EventJournal::Victory);
        ServicesEvents::OnDefeat += engine::Bind(this, &EventJournal::Defeat);
    }
    ~EventJournal() {
        ServicesEvents::OnInit -= engine::Bind(this, &EventJournal::Init);
        ServicesEvents::OnStartGame -= engine::Bind(this, &EventJournal::StartGame);
        ServicesEvents::OnVictory -= engine::Bind(this, &EventJournal::Victory);
        ServicesEvents::OnDefeat -= engine::Bind(this, &EventJournal::Defeat);
    }
};

class GameServiceTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Journal().clear();
    }
    // The game's build with three level scenes opened in `first`, with recording screens and a
    // fake finger in place before the first frame.
    void Open(int first) {
        RegisterGame(3);
        engine::SceneManager::Get().Boot(first);
        input = UseFakeInput();
        engine::SceneObject* ui = engine::CreateObject("Screens");
        auto* screens = ui->AddComponent<RecordingScreens>();
        auto button = [ui](const char* name) {
            return engine::CreateObject(name, &ui->GetTransform())->AddComponent<engine::Button>();
        };
        screens->next[0] = button("VictoryNext");
        screens->next[1] = button("DefeatNext");
        screens->restart[0] = button("VictoryRestart");
        screens->restart[1] = button("DefeatRestart");
        screens->restart[2] = button("GameRestart");
        this->screens = screens;
    }
    static GameService* Game() { return dynamic_cast<GameService*>(Services::Game()); }
    static SceneService* Scenes() { return dynamic_cast<SceneService*>(Services::Scene()); }
    static int FramesOfSwitch() { return FramesUntil([] { return !Scenes()->IsSwitching(); }); }
    // Runs the start-up until the player's level is set up.
    void StartUp() {
        FramesUntil([] { return Scenes()->BuildIndex() >= EngineConstants::START_LEVEL_INDEX && !Scenes()->IsSwitching(); });
    }

    FakeInput* input = nullptr;
    RecordingScreens* screens = nullptr;
};

TEST_F(GameServiceTest, SetUpRaisesInitThenShowsTheScreensEnablesInputAndAsksForTheInterstitial) {
    for (bool isDebug : {true, false}) {
        SCOPED_TRACE(isDebug ? "debug build" : "release build");
        Fresh();
        Journal().clear();
        WriteFile(SavePath(), "{\"Level\":3}");
        Open(EngineConstants::START_LEVEL_INDEX + 1);
        Config().IsDebug = isDebug;
        EventJournal events;
        events.input = input;

        // A run begun in a level scene is set up at the game service's first frame.
        Frames(1);
        const std::vector<std::string> expected = {"OnInit", "GameUI shown", isDebug ? "DebugUI shown" : "DebugUI hidden"};
        EXPECT_EQ(Journal(), expected);  // input comes on after the screens
        EXPECT_TRUE(input->enabled);
        EXPECT_EQ(Game()->Level(), 2);  // the scene's own level, not the saved one
        EXPECT_FALSE(Game()->IsGameOver());
        std::vector<std::string> ads;
        for (const sdk::AdEvent& e : sdk::AdEvents())
            if (e.kind != sdk::AdEvent::Kind::Closed) ads.push_back(e.place);
        const std::vector<std::string> none, opportunityAndShow(2, "ad_interstitial_nextLevel");
        EXPECT_EQ(ads, isDebug ? none : opportunityAndShow);
        EXPECT_EQ(Logged("Show interstitial ad_interstitial_nextLevel"), isDebug ? 0 : 1);
    }
}

TEST_F(GameServiceTest, FirstPressStartsThePlayOncePerSetUp) {
    Open(EngineConstants::START_LEVEL_INDEX);
    EventJournal events;
    Frames(5);
    EXPECT_EQ(Journal().back(), "DebugUI hidden");  // set up (the shipped configuration keeps it hidden), no press yet

    input->pressed = true;
    Frames(1);
    EXPECT_EQ(Journal().back(), "OnStartGame");
    input->pressed = false;
    Frames(3);
    input->pressed = true;
    Frames(3);
    int starts = 0;
    for (const std::string& e : Journal()) starts += e == "OnStartGame";
    EXPECT_EQ(starts, 1);

    // Each set-up waits for its own first press; one already down starts it at once.
    Game()->Init();
    EXPECT_EQ(Journal().back(), "OnStartGame");
}

// A level won for the player or set up again before anyone pressed used to leave its wait for the
// first press running: one per such level, for the rest of the run, each raising a start.
TEST_F(GameServiceTest, ALevelLeftBeforeItsFirstPressLeavesNoWaitBehind) {
    Open(EngineConstants::START_LEVEL_INDEX);
    EventJournal events;
    Frames(5);
    auto starts = [] {
        int n = 0;
        for (const std::string& e : Journal()) n += e == "OnStartGame";
        return n;
    };
    Game()->Victory();
    input->pressed = true;
    Frames(2);
    EXPECT_EQ(starts(), 0) << "a level that has ended started";
    input->pressed = false;
    for (int i = 0; i < 3; ++i) Game()->Init();
    Frames(2);
    input->pressed = true;
    Frames(2);
    EXPECT_EQ(starts(), 1);
}

TEST_F(GameServiceTest, LevelEndsExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<void (GameService::*)()> calls;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"victory twice", {&GameService::Victory, &GameService::Victory}, {"GameUI hidden", "VictoryUI shown", "OnVictory"}},
        {"victory then defeat", {&GameService::Victory, &GameService::Defeat}, {"GameUI hidden", "VictoryUI shown", "OnVictory"}},
        {"defeat then victory", {&GameService::Defeat, &GameService::Victory}, {"GameUI hidden", "DefeatUI shown", "OnDefeat"}},
        {"defeat twice", {&GameService::Defeat, &GameService::Defeat}, {"GameUI hidden", "DefeatUI shown", "OnDefeat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open(EngineConstants::START_LEVEL_INDEX);
        EventJournal events;
        Frames(1);
        Journal().clear();
        // Before any press: a level may end before it has started.
        for (auto call : c.calls) (Game()->*call)();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_TRUE(Game()->IsGameOver());
        EXPECT_FALSE(input->enabled);
        // Tear-down does not clear it; the next set-up does.
        Game()->DeInit();
        EXPECT_TRUE(Game()->IsGameOver());
        Game()->Init();
        EXPECT_FALSE(Game()->IsGameOver());
    }
}

TEST_F(GameServiceTest, ButtonsGoOnThroughTheLevelOrderOrReplayTheLevel) {
    Open(EngineConstants::BOOTSTRAP_LEVEL_INDEX);
    StartUp();
    ASSERT_EQ(Scenes()->BuildIndex(), 4);
    EXPECT_EQ(Game()->Level(), 1);

    // Victory: the start-up component has saved level 2 before the next button is pressed.
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");
    screens->next[0]->Press();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);
    EXPECT_EQ(Game()->Level(), 2);
    EXPECT_TRUE(input->enabled);

    // Restart from the game screen: the same scene again, input on at the end.
    input->enabled = false;
    screens->restart[2]->Press();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);
    Frames(1);
    EXPECT_TRUE(input->enabled);

    // Defeat leaves the saved level as it was: next replays it.
    Game()->Defeat();
    screens->next[1]->Press();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");

    // The victory screen's restart replays the level just won, under its own number, though the
    // saved one has moved on; winning it again does not move the saved level a second time, and
    // next then goes on to the level after it, not past it.
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":3}");
    screens->restart[0]->Press();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);
    EXPECT_EQ(Game()->Level(), 2);
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":3}");
    screens->next[0]->Press();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 6);
    EXPECT_EQ(Game()->Level(), 3);
}

TEST_F(GameServiceTest, SavedLevelPastTheLastSceneStillLoadsALevel) {
    WriteFile(SavePath(), "{\"Level\":7}");
    Open(EngineConstants::BOOTSTRAP_LEVEL_INDEX);
    StartUp();
    EXPECT_EQ(Scenes()->BuildIndex(), 4);  // (7 - 1) mod 3 = 0
    Game()->Victory();
    Game()->OnNextButton();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);  // level 8
}

// A run begun in a level scene plays that scene's level under its own number, saves nothing, and
// goes on from there rather than back to the saved level.
TEST_F(GameServiceTest, RunBegunInALevelScenePlaysThatLevelAndDoesNotAdvanceTheSavedLevel) {
    Open(EngineConstants::START_LEVEL_INDEX + 1);
    Frames(1);
    EXPECT_EQ(Game()->Level(), 2);
    Game()->Defeat();
    Game()->OnNextButton();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 5);
    EXPECT_EQ(Game()->Level(), 2);
    Game()->Victory();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    Game()->OnNextButton();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 6);
    EXPECT_EQ(Game()->Level(), 3);
    Game()->Victory();
    Game()->OnNextButton();
    FramesOfSwitch();
    EXPECT_EQ(Scenes()->BuildIndex(), 4);  // level 4 wraps onto the first scene
    EXPECT_EQ(Game()->Level(), 4);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(GameServiceTest, VictoryAtTheLargestLevelNumberStaysThereInsteadOfOverflowing) {
    WriteFile(SavePath(), "{\"Level\":2147483647}");
    Open(EngineConstants::BOOTSTRAP_LEVEL_INDEX);
    StartUp();
    EXPECT_EQ(Scenes()->BuildIndex(), 4 + (2147483647 - 1) % 3);
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2147483647}");
    EXPECT_EQ(Logged(engine::LogType::Warning, "the saved level is the largest there is"), 1) << LogText();
    // The next level is the same number again, still mapped onto a level.
    Game()->OnNextButton();
    FramesOfSwitch();
    EXPECT_EQ(Game()->Level(), 2147483647);
}

}  // namespace
