#pragma once
// A fresh run of the game's build per test: engine, SDK, saved progress and assets as at process
// start, the SDK timed on the engine's real clock, and the log recorded.
#include <functional>
#include <string>

#include "content/Build.h"
#include "core/Configs/Configs.h"
#include "engine/Fixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "platform/sdk/Sdk.h"
#include "services/StandIns/ProgressStandIn.h"

namespace startuptest {

class StartupTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Fresh();
    }
    static void Fresh() {
        sdk::Reset();
        ProgressStandIn::Reset();
        Tarvo::Configs::Configs::Clear();
    }
    // The game's build, with the SDK taking `sdkDelay` seconds of the engine's real clock.
    static void RegisterGame(double sdkDelay) {
        sdk::HostSettings host;
        host.InitDelaySeconds = sdkDelay;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        sdk::Configure(host);
        content::RegisterBuild();
    }
    // Adds a level scene to the build; its one object is named after it.
    static void AddLevel(const std::string& name) {
        engine::SceneManager::Get().AddToBuild({name, [name](engine::Scene&) { engine::CreateObject(name); }});
    }
    // Runs frames until `done` answers true, at most `limit`; the frames run.
    static int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace startuptest
