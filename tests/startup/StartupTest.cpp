/*
 * Boots the game's build and follows the start-up from the first scene over the splash to a level
 * scene, reading the stage, the active scene and the raised events. Boot alone brings up the
 * services; the frames after it load the splash, wait one second of game time and for the SDK,
 * then ask for the level that the saved progress selects. Storage, SDK and events are static, so a
 * test with several cases resets the engine and calls Fresh in each round, and sets progress, time
 * scale and extra scenes before booting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/EngineConstants.h"
#include "engine/core/World.h"
#include "services/SceneService.h"
#include "startup/StartupFixture.h"

namespace {

using Stage = Bootstrap::Stage;
using startuptest::StartupTest;

struct Accessor {
    const char* name;
    // Returns void so that accessors of different interface types fit one table; only null or not
    // is asked of the result. The lambdas capture nothing, which lets them turn into plain
    // function pointers.
    const void* (*get)();
};

// Every accessor of the locator, Boot first.
const std::vector<Accessor>& Accessors() {
    static const std::vector<Accessor> all = {
        {"Boot", [] { return static_cast<const void*>(Services::Boot()); }},
        {"Input", [] { return static_cast<const void*>(Services::Input()); }},
        {"Game", [] { return static_cast<const void*>(Services::Game()); }},
        {"Scene", [] { return static_cast<const void*>(Services::Scene()); }},
        {"UI", [] { return static_cast<const void*>(Services::UI()); }},
        {"Navigation", [] { return static_cast<const void*>(Services::Navigation()); }},
        {"Audio", [] { return static_cast<const void*>(Services::Audio()); }},
        {"Feedback", [] { return static_cast<const void*>(Services::Feedback()); }},
        {"Localisation", [] { return static_cast<const void*>(Services::Localisation()); }},
        {"Levels", [] { return static_cast<const void*>(Services::Levels()); }},
        {"Remote", [] { return static_cast<const void*>(Services::Remote()); }},
        {"Ads", [] { return static_cast<const void*>(Services::Ads()); }},
    };
    return all;
}

// Counts raises of the game events for one test.
struct EventCounts {
    int init = 0, deInit = 0, sceneLoaded = 0, victory = 0;
    void Init() { ++init; }
    void DeInit() { ++deInit; }
    void SceneLoaded() { ++sceneLoaded; }
    void Victory() { ++victory; }
    // The bindings hold this object's address, so the destructor must take off each one before the
    // counter goes out of scope at the end of a round.
    EventCounts() {
        ServicesEvents::OnInit += engine::Bind(this, &EventCounts::Init);
        ServicesEvents::OnDeInit += engine::Bind(this, &EventCounts::DeInit);
        ServicesEvents::OnSceneLoaded += engine::Bind(this, &EventCounts::SceneLoaded);
        ServicesEvents::OnVictory += engine::Bind(this, &EventCounts::Victory);
    }
    ~EventCounts() {
        ServicesEvents::OnInit -= engine::Bind(this, &EventCounts::Init);
        ServicesEvents::OnDeInit -= engine::Bind(this, &EventCounts::DeInit);
        ServicesEvents::OnSceneLoaded -= engine::Bind(this, &EventCounts::SceneLoaded);
        ServicesEvents::OnVictory -= engine::Bind(this, &EventCounts::Victory);
    }
};

Bootstrap* Boot() { return dynamic_cast<Bootstrap*>(Services::Boot()); }
// Created also stands for having no start-up component, so the waits below can poll for a later
// stage without a null check.
Stage StageNow() { return Boot() ? Boot()->CurrentStage() : Stage::Created; }
int ActiveIndex() {
    engine::Scene* s = engine::SceneManager::Get().ActiveScene();
    return s ? s->BuildIndex() : -1;
}

TEST_F(StartupTest, ServicesAndScreensExistBeforeTheFirstFrame) {
    RegisterGame(0.5);
    engine::SceneManager::Get().Boot(EngineConstants::BOOTSTRAP_LEVEL_INDEX);

    std::vector<int> loaded;
    for (engine::Scene* s : engine::SceneManager::Get().LoadedScenes()) loaded.push_back(s->BuildIndex());
    EXPECT_EQ(loaded, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(ActiveIndex(), EngineConstants::BOOTSTRAP_LEVEL_INDEX);
    for (const Accessor& a : Accessors()) EXPECT_NE(a.get(), nullptr) << a.name;
    // No frame has run yet, so the start-up has not taken its first step even though the services
    // and the SDK are up.
    EXPECT_EQ(StageNow(), Stage::Created);
    EXPECT_TRUE(sdk::IsStarted());
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
}

TEST_F(StartupTest, SplashThenOneSecondThenTheRemoteServiceDecideWhenTheLevelIsAskedFor) {
    struct Case {
        const char* name;
        float timeScale;
        double sdkDelay;
        double askedAt;  // real seconds; < 0: never
    };
    // The splash takes its load's couple of frames and the transition's two fades (real time),
    // then one second of scaled time; the SDK's delay runs on real time from the start.
    const double splash = 3 / 60.0 + 2 * SceneService::TRANSITION_DURATION;
    // At half speed the second lasts 1 / 0.5 = 2 real seconds while the fades keep their length.
    // The two waits overlap: an SDK delay of 3 gives 3.0, not 3.0 plus the splash and the second.
    const std::vector<Case> cases = {
        {"SDK ready before the second is over", 1.0f, 0.2, 1.0 + splash},
        {"SDK ready after the second", 1.0f, 3.0, 3.0},
        {"half-speed game time stretches the second", 0.5f, 0.2, 2.0 + splash},
        {"SDK that never initialises", 1.0f, 1e9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        Fresh();
        EventCounts events;
        RegisterGame(c.sdkDelay);
        engine::Time::SetTimeScale(c.timeScale);
        engine::SceneManager::Get().Boot(0);

        FramesUntil([] { return StageNow() == Stage::WaitingSecond; });
        EXPECT_EQ(ActiveIndex(), EngineConstants::SPLASH_LEVEL_INDEX);
        EXPECT_EQ(Services::Scene()->BuildIndex(), EngineConstants::SPLASH_LEVEL_INDEX);
        EXPECT_EQ(events.deInit, 1);
        EXPECT_EQ(events.sceneLoaded, 1);

        // 600 frames are 10 seconds at 60 per second: well past the longest case of 3, and the
        // full length that the never-ready case runs.
        const int limit = 600;
        FramesUntil([] { return StageNow() == Stage::LevelLoadStarted; }, limit);
        const double now = engine::Time::PreciseRealtime();
        if (c.askedAt < 0) {
            EXPECT_EQ(StageNow(), Stage::WaitingRemote);
        } else {
            EXPECT_EQ(StageNow(), Stage::LevelLoadStarted);
            // Never early apart from rounding, and at most two frames late, as the stage is only
            // looked at between frames.
            EXPECT_GE(now, c.askedAt - 1e-6);
            EXPECT_LE(now, c.askedAt + 2 / 60.0);
        }
        // No level scene in the build: the splash stays and nothing is set up.
        Frames(30);
        EXPECT_EQ(ActiveIndex(), EngineConstants::SPLASH_LEVEL_INDEX);
        EXPECT_EQ(events.init, 0);
        EXPECT_EQ(events.deInit, 1);
    }
}

TEST_F(StartupTest, SavedLevelIsMappedOntoTheLevelScenesWithWrapAround) {
    struct Case {
        int savedLevel;
        int buildIndex;
    };
    // With level scenes at 4 and 5 the index is 4 + (level - 1) % 2, so level 3 gives 4 + 0 and
    // level 8 gives 4 + 1.
    const std::vector<Case> cases = {{1, 4}, {2, 5}, {3, 4}, {8, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved level " + std::to_string(c.savedLevel));
        engine::ResetEngine();
        Fresh();
        EventCounts events;
        RegisterGame(0.1);
        AddLevel("Level A");
        AddLevel("Level B");
        // Has to come after Fresh, which clears the storages, and before the boot. It changes the
        // kept object only; no file is written here.
        Progress().Level = c.savedLevel;
        engine::SceneManager::Get().Boot(0);

        FramesUntil([] { return Services::Scene()->BuildIndex() >= EngineConstants::START_LEVEL_INDEX; });
        EXPECT_EQ(Services::Scene()->BuildIndex(), c.buildIndex);
        EXPECT_EQ(ActiveIndex(), c.buildIndex);
        EXPECT_EQ(engine::SceneManager::Get().GetSceneByBuildIndex(EngineConstants::SPLASH_LEVEL_INDEX), nullptr);
        // Splash then level: two tear-downs and two loads, one level set-up.
        EXPECT_EQ(events.deInit, 2);
        EXPECT_EQ(events.sceneLoaded, 2);
        EXPECT_EQ(events.init, 1);
        // The saved number and not the wrapped one: level 8 plays scene 5 and is still level 8.
        EXPECT_EQ(Services::Game()->Level(), c.savedLevel);
    }
}

TEST_F(StartupTest, VictoryAdvancesTheSavedLevelWhileTheStartupComponentLives) {
    RegisterGame(0.1);
    AddLevel("Level A");
    engine::SceneManager::Get().Boot(0);
    FramesUntil([] { return Services::Scene()->BuildIndex() == EngineConstants::START_LEVEL_INDEX; });

    Services::Game()->Victory();
    Services::Game()->Victory();  // a level ends once
    EXPECT_EQ(Progress().Level, 2);
    // The test itself never saves, so the text shows that the victory did.
    EXPECT_EQ(SavedFile(), "{\"Level\":2}");
}

TEST_F(StartupTest, RunStartedInALevelSceneHasNoStartupComponentButEveryService) {
    RegisterGame(0.1);
    AddLevel("Level A");
    AddLevel("Level B");
    EventCounts events;
    // Booting at index 5 passes over the bootstrap scene, and the start-up component with it.
    engine::SceneManager::Get().Boot(EngineConstants::START_LEVEL_INDEX + 1);

    for (const Accessor& a : Accessors()) {
        if (std::string(a.name) == "Boot") EXPECT_EQ(a.get(), nullptr);
        else EXPECT_NE(a.get(), nullptr) << a.name;
    }
    Frames(1);
    // The game and scene services take the level over at their first frame.
    EXPECT_EQ(events.init, 1);
    EXPECT_EQ(events.sceneLoaded, 1);
    EXPECT_EQ(Services::Scene()->BuildIndex(), EngineConstants::START_LEVEL_INDEX + 1);
    // Worked out from the scene, 5 - 4 + 1, while the saved level is still 1.
    EXPECT_EQ(Services::Game()->Level(), 2);  // the level of the scene begun in

    Services::Game()->Victory();
    EXPECT_EQ(events.victory, 1);
    EXPECT_EQ(Progress().Level, 1);  // only the start-up component advances it
    EXPECT_EQ(SavedFile(), "");
    // Two seconds in which no start-up sequence may load another scene.
    Frames(120);
    EXPECT_EQ(ActiveIndex(), EngineConstants::START_LEVEL_INDEX + 1);
}

}  // namespace
