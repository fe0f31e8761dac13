#pragma once
// A fresh run of the game's build per test: engine, SDK, saved progress and assets as at process
// start (the data folder an empty one of the test's own), the SDK timed on the engine's real
// clock, and the log recorded.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "content/Build.h"
#include "core/Configs/Configs.h"
#include "engine/Fixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "platform/sdk/Sdk.h"
#include "engine/io/File.h"
#include "platform/data/DataFolder.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"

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
        Tarvo::Storages::Storages::Clear();
        Tarvo::Configs::Configs::Clear();
        std::error_code ec;
        std::filesystem::remove_all(DataFolder(), ec);
        platform::SetDataFolder(DataFolder());
    }
    static std::filesystem::path DataFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("tether-startup-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
    }
    static GameStorage::GameStorageData& Progress() { return Tarvo::Storages::Storages::Get<GameStorage>().Data; }
    // The saved file's text, "" when there is none.
    static std::string SavedFile() {
        std::string text, error;
        engine::ReadFile(Tarvo::Storages::Storages::FullPath<GameStorage>(), engine::FilePurpose::Save, text, error);
        return text;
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
