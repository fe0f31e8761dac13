#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Build.h"
#include "engine/app/Script.h"
#include "engine/core/Screen.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "services/GameService.h"
#include "services/SceneService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
namespace fs = std::filesystem;

// The scenes as they load and the levels as they are set up, for one run.
struct RunJournal {
    std::vector<std::string> loads;
    std::vector<std::string> setUps;
    int victories = 0;
    void Victory() { ++victories; }
    void SceneLoaded() {
        const engine::Scene* s = engine::SceneManager::Get().ActiveScene();
        loads.push_back(s ? s->Name() : "none");
    }
    void Init() {
        setUps.push_back("level " + std::to_string(Services::Game()->Level()) + " in " +
                         engine::SceneManager::Get().ActiveScene()->Name());
    }
    RunJournal() {
        ServicesEvents::OnSceneLoaded += engine::Bind(this, &RunJournal::SceneLoaded);
        ServicesEvents::OnInit += engine::Bind(this, &RunJournal::Init);
        ServicesEvents::OnVictory += engine::Bind(this, &RunJournal::Victory);
    }
    ~RunJournal() {
        ServicesEvents::OnSceneLoaded -= engine::Bind(this, &RunJournal::SceneLoaded);
        ServicesEvents::OnInit -= engine::Bind(this, &RunJournal::Init);
        ServicesEvents::OnVictory -= engine::Bind(this, &RunJournal::Victory);
    }
};

class EndToEndTest : public ServicesTest {
protected:
    // One run of the game as shipped, from the start-up scene, on a phone-sized screen. Frames
    // are counted from the first, as a headless run of the program counts them, so that a
    // timeline made for `tether --script` plays the same here.
    void StartRun(RunJournal& journal, const fs::path& remoteConfig = {}) {
        engine::Screen::SetSize(1080, 1920);
        sdk::HostSettings host;
        host.InitDelaySeconds = 0;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        host.RemoteConfigPath = remoteConfig;
        sdk::Configure(host);
        content::RegisterGameBuild();
        frame = 0;
        engine::SceneManager::Get().Boot(0);
        SettleOn(journal, 1);
    }
    void Step(const engine::InputScript* script = nullptr) {
        ++frame;
        if (script) script->Apply(frame);
        Frames(1);
    }
    // Runs frames until `setUps` levels have been set up and no switch runs.
    void SettleOn(const RunJournal& journal, size_t setUps) {
        const auto* scenes = dynamic_cast<SceneService*>(Services::Scene());
        for (int n = 0; n < 1000 && (journal.setUps.size() < setUps || scenes->IsSwitching()); ++n) Step();
    }
    // Plays the touches of the timeline until the level's play controller has reported victory.
    void WinLevel(const std::string& timeline, const RunJournal& journal) {
        engine::InputScript script;
        std::string error;
        ASSERT_TRUE(script.Load(std::string(TETHER_SOURCE_DIR) + "/tests/services/data/" + timeline, error)) << error;
        while (journal.victories == 0 && frame < script.LastFrame() + 300) Step(&script);
        ASSERT_EQ(journal.victories, 1) << "the timeline did not clear the board";
    }

    int frame = 0;
};

TEST_F(EndToEndTest, PlayerGoesFromLevelToLevelAndTheNextRunGoesOnFromThere) {
    content::RegisterGameBuild();
    const int levelScenes = engine::SceneManager::Get().SceneCountInBuild() - EngineConstants::START_LEVEL_INDEX;
    engine::ResetEngine();
    ASSERT_GE(levelScenes, 2) << "content/levels lists fewer than two levels";

    {
        SCOPED_TRACE("first run, fresh data folder");
        RunJournal run;
        StartRun(run);
        EXPECT_EQ(run.loads, (std::vector<std::string>{"Splash", "Level01"}));
        EXPECT_EQ(run.setUps, std::vector<std::string>{"level 1 in Level01"});
        EXPECT_FALSE(fs::exists(SavePath()));

        // Three drags, each of a pair's main block onto its partner.
        WinLevel("Level01-win.json", run);
        EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");
        // The victory screen's next button.
        dynamic_cast<GameService*>(Services::Game())->OnNextButton();
        SettleOn(run, 2);
        EXPECT_EQ(run.setUps, (std::vector<std::string>{"level 1 in Level01", "level 2 in Level02"}));
        EXPECT_EQ(ReadFile(Folder() / "analytics.jsonl"),
                  "{\"event\":\"level_started\",\"level\":1}\n"
                  "{\"event\":\"level_completed\",\"level\":1,\"score\":0}\n"
                  "{\"event\":\"level_started\",\"level\":2}\n");
    }
    NewProcess();
    {
        SCOPED_TRACE("second run");
        RunJournal run;
        StartRun(run);
        EXPECT_EQ(run.setUps, std::vector<std::string>{"level 2 in Level02"});
    }
    NewProcess();
    {
        SCOPED_TRACE("a remote order file reorders the levels");
        const fs::path remote = Folder() / "orders" / "reversed.json";
        std::string order = "{\"OrderOfLevels\":[";
        for (int k = levelScenes - 1; k >= 0; --k) {
            order += std::to_string(k);
            if (k) order += ',';
        }
        order += "]}";
        std::string file = R"({"RemoteConfigData":"","OrderOfLevels":")";
        for (char ch : order) {
            if (ch == '"') file += '\\';
            file += ch;
        }
        file += "\"}";
        WriteFile(remote, file);
        RunJournal run;
        StartRun(run, remote);
        // Level 2 is the second entry of the reversed order: the last level scene but one.
        const std::string name = engine::SceneManager::Get().BuildName(EngineConstants::START_LEVEL_INDEX + levelScenes - 2);
        EXPECT_EQ(run.setUps, std::vector<std::string>{"level 2 in " + name});

        Services::Game()->Victory();  // this level has no timeline of its own
        dynamic_cast<GameService*>(Services::Game())->OnNextButton();
        SettleOn(run, 2);
        const std::string third =
            engine::SceneManager::Get().BuildName(EngineConstants::START_LEVEL_INDEX + (levelScenes - 3 + levelScenes) % levelScenes);
        EXPECT_EQ(run.setUps.back(), "level 3 in " + third);
        EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":3}");
    }
    EXPECT_EQ(Logged(engine::LogType::Error, ""), 0) << LogText().substr(0, 3000);
    EXPECT_EQ(Logged(engine::LogType::Exception, ""), 0) << LogText().substr(0, 3000);
}

}  // namespace
