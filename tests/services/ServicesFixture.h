#pragma once
// A fresh run per test: engine, SDK, haptics, saved data and assets as at process start, with an
// empty data folder of the test's own; helpers to boot the game's build with simple level scenes,
// step frames and read what was logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/Build.h"
#include "content/demo/NewProcess.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/IInputService.h"
#include "core/Services/Services.h"
#include "core/Services/ServiceSlot.h"
#include "engine/Fixture.h"
#include "engine/core/SystemLanguage.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/io/File.h"
#include "lib/Localisation/LocalisationSingleton.h"
#include "platform/data/DataFolder.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/Sdk.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"

namespace servicestest {

namespace fs = std::filesystem;

// An input service whose finger the test moves.
class FakeInput : public engine::ComponentT<FakeInput>, public IInputService {
public:
    bool pressed = false;
    bool enabled = false;

    engine::EventSource<engine::Vec2>& OnPressed() override { return _events; }
    engine::EventSource<engine::Vec2>& OnHold() override { return _events; }
    engine::EventSource<engine::Vec2>& OnReleased() override { return _events; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }
    bool IsPressed() const override { return pressed; }
    engine::Vec2 Point() const override { return {}; }

private:
    engine::OwnedEvent<FakeInput, engine::Vec2> _events;
};

class ServicesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Fresh();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }

    // As a new process would find things, keeping the files of the data folder.
    static void NewProcess() { content::demo::AsNewProcess(Folder()); }
    static void Fresh() {
        NewProcess();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }

    static fs::path Folder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::temp_directory_path() /
               ("tether-services-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
    }
    static fs::path SavePath() { return Folder() / "GameStorage.json"; }

    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The file's text, "" when there is none.
    static std::string ReadFile(const fs::path& path) {
        std::string text, error;
        engine::ReadFile(path, engine::FilePurpose::Record, text, error);
        return text;
    }

    // The game's fixed scenes and hooks with `levels` simple level scenes in place of the shipped
    // ones (one object each, named "Level k"), the SDK ready after `sdkDelay` seconds of the
    // engine's real clock.
    static void RegisterGame(int levels, double sdkDelay = 0) {
        sdk::HostSettings host;
        host.InitDelaySeconds = sdkDelay;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        sdk::Configure(host);
        content::RegisterBuild();
        std::vector<engine::BuildEntry> fixed = content::BuildList();
        fixed.resize(4);
        engine::SceneManager::Get().SetBuildList(std::move(fixed));
        for (int k = 1; k <= levels; ++k) {
            const std::string name = "Level " + std::to_string(k);
            engine::SceneManager::Get().AddToBuild({name, [name](engine::Scene&) { engine::CreateObject(name); }});
        }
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

    static int ActiveIndex() {
        const engine::Scene* s = engine::SceneManager::Get().ActiveScene();
        return s ? s->BuildIndex() : -1;
    }
    static GameConfig& Config() { return *Tarvo::Configs::Configs::Get<GameConfig>(); }

    // Puts a fake input service in the input slot.
    static FakeInput* UseFakeInput() {
        auto* input = engine::CreateObject("FakeInput")->AddComponent<FakeInput>();
        ServiceSlot<IInputService>::Slot = input;
        return input;
    }

    // The logged lines of a kind that contain `part`.
    int Logged(engine::LogType type, const std::string& part) const {
        int n = 0;
        for (const auto& e : log.entries) n += e.first == type && e.second.find(part) != std::string::npos;
        return n;
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& e : log.entries) n += e.second.find(part) != std::string::npos;
        return n;
    }
    std::string LogText() const {
        std::string all;
        for (const auto& e : log.entries) all += e.second + "\n";
        return all;
    }
};

}  // namespace servicestest
