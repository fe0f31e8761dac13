/*
 * Boots the game once for each kind of damaged remote configuration and checks that it always
 * reaches level 1 with default settings and the built-in level order. Each row writes the
 * configuration file, subscribes to level set-up, boots, and runs frames until the first level is
 * set up. The frame count of the first row is the measure for the others.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/Configs/RemoteConfig.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "services/LevelsService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

// Notes the level number at each set-up. The subscription holds this object's address, so it is
// undone in the destructor and the object must not be copied or moved.
struct SetUps {
    std::vector<int32_t> levels;
    void Init() { levels.push_back(Services::Game()->Level()); }
    SetUps() { ServicesEvents::OnInit += engine::Bind(this, &SetUps::Init); }
    ~SetUps() { ServicesEvents::OnInit -= engine::Bind(this, &SetUps::Init); }
};

using BadRemoteStartupTest = ServicesTest;

TEST_F(BadRemoteStartupTest, BadRemoteConfigurationEndsWithTheDefaultsAndLevelOne) {
    // Valid JSON holding 0 to 999999, far more entries than the three levels registered below.
    std::string hugeArray = "{\"OrderOfLevels\":[0";
    for (int i = 1; i < 1000000; ++i) {
        hugeArray += ',';
        hugeArray += std::to_string(i);
    }
    hugeArray += "]}";
    std::string hugeSettings = "[";
    for (int i = 0; i < 1000000; ++i) hugeSettings += "false,";
    hugeSettings += "true]";
    // 10 << 20 is 10485760 opening brackets, none closed, so a parser that recursed once per
    // bracket would go that deep.
    const std::string tenMegabytes(10u << 20, '[');

    struct Case {
        const char* name;
        std::string remoteConfigData, orderOfLevels;
        std::optional<std::string> rawFile;  // the SDK's file itself, instead of the two texts
    };
    // Some rows are well-formed JSON with unusable content. A FaceID of "3" is text and must not
    // be turned into 3, and the order [1,0] given as an array where the file holds text must not
    // be taken over.
    const std::vector<Case> cases = {
        {"empty", "", "", std::nullopt},
        {"not JSON", "EnableBar: no", "[1,0", std::nullopt},
        {"wrong types", R"({"EnableBar":"no","FaceID":"3"})", R"({"OrderOfLevels":{"first":1}})", std::nullopt},
        {"wrong shapes", R"(["EnableBar",false])", R"({"OrderOfLevels":"x"})", std::nullopt},
        {"a huge array", hugeSettings, hugeArray, std::nullopt},
        {"negative entries", "", R"({"OrderOfLevels":[-1,-2,-3]})", std::nullopt},
        {"an empty order", "{}", R"({"OrderOfLevels":[]})", std::nullopt},
        {"a 10 MB text", tenMegabytes, tenMegabytes, std::nullopt},
        {"a file that is not JSON", "", "", std::string("{\"RemoteConfigData\":")},
        {"a file of the wrong shape", "", "", std::string(R"({"RemoteConfigData":false,"OrderOfLevels":[1,0]})")},
        {"a 10 MB file", "", "", tenMegabytes},
    };
    std::optional<int> expectedFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        log.entries.clear();
        // Without a raw file the outer JSON is sound, as dump() escapes the two texts, so the
        // damage lies only inside them.
        WriteFile(Folder() / sdk::kRemoteConfigFileName,
                  c.rawFile ? *c.rawFile
                            : nlohmann::json{{"RemoteConfigData", c.remoteConfigData}, {"OrderOfLevels", c.orderOfLevels}}
                                  .dump());
        SetUps setUps;
        RegisterGame(3);
        engine::SceneManager::Get().Boot(0);
        // The limit of 600 frames turns a start-up that hangs into a failed check on the empty
        // list below.
        const int frames = FramesUntil([&setUps] { return !setUps.levels.empty(); }, 600);

        ASSERT_EQ(setUps.levels, std::vector<int32_t>{1}) << LogText().substr(0, 2000);
        EXPECT_EQ(ActiveIndex(), EngineConstants::START_LEVEL_INDEX);
        // The defaults differ from what the bad rows try to set, so a value that slipped through
        // would show.
        const auto& remote = Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>()->Data;
        EXPECT_TRUE(remote.EnableBar);
        EXPECT_EQ(remote.FaceID, 0);
        auto* levels = dynamic_cast<LevelsService*>(Services::Levels());
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->Data().OrderOfLevels, (std::vector<int32_t>{0, 1, 2}));
        // Every row starts in the same frame: nothing bad holds the start-up back.
        if (!expectedFrames) expectedFrames = frames;
        EXPECT_EQ(frames, *expectedFrames);
        EXPECT_EQ(Logged(engine::LogType::Error, ""), 0) << LogText().substr(0, 2000);
    }
}

}  // namespace
