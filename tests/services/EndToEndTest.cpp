#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelScene.h"
#include "content/templates/BoardTemplates.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "gameplay/GameSequence.h"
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
    }
    ~RunJournal() {
        ServicesEvents::OnSceneLoaded -= engine::Bind(this, &RunJournal::SceneLoaded);
        ServicesEvents::OnInit -= engine::Bind(this, &RunJournal::Init);
    }
};

class EndToEndTest : public ServicesTest {
protected:
    // One run of the game as shipped: its build with the level scenes of content/levels, from
    // the start-up scene, until a level has been set up and its switch has ended.
    static void StartRun(RunJournal& journal, const fs::path& remoteConfig = {}) {
        sdk::HostSettings host;
        host.InitDelaySeconds = 0;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        host.RemoteConfigPath = remoteConfig;
        sdk::Configure(host);
        content::RegisterBuild();
        // Until the shipped build lists its level scenes, they are added here.
        if (engine::SceneManager::Get().SceneCountInBuild() <= EngineConstants::START_LEVEL_INDEX) {
            for (engine::BuildEntry& level : content::LevelBuildEntries())
                engine::SceneManager::Get().AddToBuild(std::move(level));
        }
        UseBoardTemplates();
        engine::SceneManager::Get().Boot(0);
        SettleOn(journal, 1);
    }
    // The board's templates in GameConfig, while the shipped asset does not name them yet.
    static void UseBoardTemplates() {
        GameConfig& config = Config();
        if (!config.GridObjectsData.GridObjects.empty()) return;
        config.GridObjectsData.GridObjects = {{engine::TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}}};
        config.SwapPointPrefab = engine::TemplateRef(content::CELL_MARKER_TEMPLATE);
        config.LinkPrefab = engine::TemplateRef(content::LINK_TEMPLATE);
        config.BlockLayer = 1 << content::BLOCK_LAYER;
        config.BlocksData.clear();
        for (int k = 0; k < 3; ++k)
            config.BlocksData.push_back({engine::TemplateRef(content::ItemTemplateName(k)), "icon " + std::to_string(k)});
        config.BlockMaterials = {"Pair 0", "Pair 1", "Pair 2"};
    }
    // Runs frames until `setUps` levels have been set up and no switch runs.
    static void SettleOn(const RunJournal& journal, size_t setUps) {
        const auto* scenes = dynamic_cast<SceneService*>(Services::Scene());
        FramesUntil([&] { return journal.setUps.size() >= setUps && !scenes->IsSwitching(); }, 1000);
    }
    // The board is cleared and the level's play controller calls Victory. Until the play loop
    // exists the pairs cannot be merged by touches, so this calls the game service as the
    // controller will, once the level's controller is there.
    static void WinLevel() {
        Frames(10);
        ASSERT_TRUE(GameSequence::Instance);
        Services::Game()->Victory();
    }
};

TEST_F(EndToEndTest, PlayerGoesFromLevelToLevelAndTheNextRunGoesOnFromThere) {
    const int levelScenes = static_cast<int>(content::LevelBuildEntries().size());
    ASSERT_GE(levelScenes, 2) << "content/levels lists fewer than two levels";

    {
        SCOPED_TRACE("first run, fresh data folder");
        RunJournal run;
        StartRun(run);
        EXPECT_EQ(run.loads, (std::vector<std::string>{"Splash", "Level01"}));
        EXPECT_EQ(run.setUps, std::vector<std::string>{"level 1 in Level01"});
        EXPECT_FALSE(fs::exists(SavePath()));

        WinLevel();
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

        WinLevel();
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
