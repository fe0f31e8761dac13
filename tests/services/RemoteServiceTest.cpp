/*
 * Follows the remote settings from the SDK's JSON file to the game. The SDK reads a record of two
 * texts from the file, and RemoteService, once the SDK is initialized, parses each text into the
 * RemoteConfig asset and the level order. Most tests write the file, start the SDK through
 * RunRemote and then compare the results and the log; the last one drives the SDK alone. The file
 * has to be written before sdk::Start, and the build list set before the remote service is
 * created, as the default level order comes from it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/Configs/RemoteConfig.h"
#include "services/LevelsService.h"
#include "services/RemoteService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
using Tarvo::Remote::RemoteConfig;
using Tarvo::Remote::RemoteService;

class RemoteServiceTest : public ServicesTest {
protected:
    // The SDK's file in the data folder, holding the two texts.
    static void WriteRemote(const std::string& remoteConfigData, const std::string& orderOfLevels) {
        // Both members are strings that hold JSON of their own, so the inner quotes are escaped by
        // dump() and each text can be broken without harming the file around it.
        WriteFile(Folder() / sdk::kRemoteConfigFileName,
                  nlohmann::json{{"RemoteConfigData", remoteConfigData}, {"OrderOfLevels", orderOfLevels}}.dump());
    }
    // Three level scenes in the build, the SDK started, and a remote service run until ready.
    static RemoteService* RunRemote() {
        // Four fixed scenes and three level scenes, which makes the build order {0, 1, 2}.
        std::vector<engine::BuildEntry> build(7, engine::BuildEntry{"scene", [](engine::Scene&) {}});
        engine::SceneManager::Get().SetBuildList(build);
        sdk::HostSettings host;
        // Without a delay the SDK is ready as soon as it is started, so the wait below needs only
        // a few frames.
        host.InitDelaySeconds = 0;
        sdk::Configure(host);
        sdk::Start({"abcdefg"});
        auto* remote = engine::CreateObject("Remote")->AddComponent<RemoteService>();
        FramesUntil([remote] { return remote->Inited(); }, 10);
        // The pointer is returned whether or not the service got ready; callers assert Inited()
        // before they read from it.
        return remote;
    }
};

TEST_F(RemoteServiceTest, EachTextFallsBackOnItsOwnWhenEmptyOrNotUsable) {
    using Order = std::vector<int32_t>;
    const Order buildOrder = {0, 1, 2};
    struct Case {
        const char* name;
        std::string remoteConfigData, orderOfLevels;
        bool enableBar;
        int32_t faceId;
        Order order;
        // One exception is logged per text that is present but unusable; an empty text is a normal
        // state and logs none.
        int exceptions;
    };
    // The two texts are judged apart, so a broken one leaves the other in force. The entry
    // 4294967296 is 2 to the power of 32: cut down to 32 bits it would become 0, a playable
    // position, so it has to be refused rather than narrowed. A bare [1,0] is refused as well,
    // since the list must be a member of an object.
    const std::vector<Case> cases = {
        {"both empty: the asset and the build order", "", "", true, 0, buildOrder, 0},
        {"the bar switched off", R"({"EnableBar":false})", "", false, 0, buildOrder, 0},
        {"an absent member keeps its default", R"({"FaceID":1})", "", true, 1, buildOrder, 0},
        {"a remote order", "", R"({"OrderOfLevels":[1,0]})", true, 0, {1, 0}, 0},
        {"unknown members are ignored", R"({"EnableBar":false,"Theme":"dark"})", R"({"OrderOfLevels":[2],"v":1})",
         false, 0, {2}, 0},
        {"an order that is not JSON", "", "[1,0", true, 0, buildOrder, 1},
        {"settings that are not JSON", "EnableBar=false", R"({"OrderOfLevels":[1,0]})", true, 0, {1, 0}, 1},
        {"an order of the wrong shape", "", R"({"OrderOfLevels":"x"})", true, 0, buildOrder, 1},
        {"a bar switch of the wrong type", R"({"EnableBar":3})", "", true, 0, buildOrder, 1},
        {"a fractional face", R"({"FaceID":1.5})", "", true, 0, buildOrder, 1},
        {"an entry past 32 bits", "", R"({"OrderOfLevels":[4294967296]})", true, 0, buildOrder, 1},
        {"arrays instead of objects", "[false]", "[1,0]", true, 0, buildOrder, 2},
        {"nulls", "null", "null", true, 0, buildOrder, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        log.entries.clear();
        WriteRemote(c.remoteConfigData, c.orderOfLevels);
        RemoteService* remote = RunRemote();

        ASSERT_TRUE(remote->Inited());
        const auto* asset = Tarvo::Configs::Configs::Get<RemoteConfig>();
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->Data.EnableBar, c.enableBar);
        EXPECT_EQ(asset->Data.FaceID, c.faceId);
        // The addresses are compared, not the values: the service hands out the asset's own data,
        // so readers of either see the same settings.
        EXPECT_EQ(&remote->RemoteConfigData(), &asset->Data);
        EXPECT_EQ(remote->LevelsData().OrderOfLevels, c.order);
        EXPECT_EQ(Logged(engine::LogType::Exception, "remote configuration"), c.exceptions) << LogText();
        EXPECT_EQ(Logged(engine::LogType::Log, "Log: Icoming config/{\"RemoteConfigData\":"), 1) << LogText();
        EXPECT_EQ(Logged(engine::LogType::Log, "Log: Loaded remote data: {\"Data\":{\"EnableBar\":"), 1);
        EXPECT_EQ(Logged(engine::LogType::Log, "Log: Loaded levels data: {\"OrderOfLevels\":["), 1);
    }
}

// A design that does not exist once took every block's face away.
TEST_F(RemoteServiceTest, AFaceIdOfNoDesignFallsBackToDesignZeroWithOneWarning) {
    // -1 and 2 lie just outside what is accepted, as face 1 is kept in the tests around this one;
    // 99999 is far outside.
    for (const char* text : {R"({"FaceID":-1})", R"({"FaceID":2})", R"({"FaceID":99999})"}) {
        SCOPED_TRACE(text);
        Fresh();
        log.entries.clear();
        WriteRemote(text, "");
        ASSERT_TRUE(RunRemote()->Inited());
        EXPECT_EQ(Tarvo::Configs::Configs::Get<RemoteConfig>()->Data.FaceID, 0);
        EXPECT_EQ(Logged(engine::LogType::Warning, "member \"FaceID\""), 1) << LogText();
        EXPECT_EQ(Logged(engine::LogType::Warning, "design 0 is shown"), 1) << LogText();
    }
}

TEST_F(RemoteServiceTest, WaitsForTheSdkWithoutALimitAndReadsOnce) {
    std::vector<engine::BuildEntry> build(5, engine::BuildEntry{"scene", [](engine::Scene&) {}});
    engine::SceneManager::Get().SetBuildList(build);
    WriteRemote(R"({"FaceID":1})", "");
    double now = 0;
    sdk::HostSettings host;
    host.InitDelaySeconds = 100;
    // The lambda refers to the local `now`, so the test moves the SDK's time by assigning to it,
    // independently of the frames run.
    host.Clock = [&now] { return now; };
    sdk::Configure(host);
    sdk::Start({"abcdefg"});
    auto* remote = engine::CreateObject("Remote")->AddComponent<RemoteService>();
    // Time stands still at 0 here, so however many frames pass, the service must neither give up
    // nor fall back to defaults.
    Frames(300);
    EXPECT_FALSE(remote->Inited());
    EXPECT_EQ(Logged("Icoming config/"), 0);

    // Exactly the delay, not past it, is enough, and the service notices within one frame.
    now = 100;
    Frames(1);
    EXPECT_TRUE(remote->Inited());
    EXPECT_EQ(Tarvo::Configs::Configs::Get<RemoteConfig>()->Data.FaceID, 1);
    // A later change of the SDK's record is not read again.
    WriteRemote(R"({"FaceID":5})", "");
    Frames(5);
    // The record kept from the first read still has face 1, and the single log entry shows that no
    // second read took place.
    EXPECT_EQ(remote->BrisaConfig().RemoteConfigData, R"({"FaceID":1})");
    EXPECT_EQ(Logged("Icoming config/"), 1);
}

TEST_F(RemoteServiceTest, HugeTextsAreLoggedShortened) {
    // 10 << 20 is 10485760 characters. The text is not JSON either, so both copies also take the
    // failure path, whose messages must stay short too.
    const std::string huge(10u << 20, 'x');
    WriteRemote(huge, huge);
    RemoteService* remote = RunRemote();
    ASSERT_TRUE(remote->Inited());
    EXPECT_EQ(remote->LevelsData().OrderOfLevels, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Logged(engine::LogType::Exception, "remote configuration"), 2);
    // The limit is checked on every entry, exceptions included, not just on the one that logs the
    // incoming record.
    for (const auto& e : log.entries) EXPECT_LT(e.second.size(), 3 * RemoteService::kMaxLoggedText) << e.second.substr(0, 80);
    EXPECT_EQ(Logged("more characters)"), 1);
}

// No RemoteService takes part: the SDK only splits the file into two texts and does not parse
// them, which is why "x" comes through unchanged as a level order. A file it can't use leaves the
// affected text empty and gives one message, but does not keep the SDK from starting.
TEST_F(RemoteServiceTest, SdkReadsItsRecordFromItsFile) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        std::string remoteConfigData, orderOfLevels;
        const char* message;  // part of the SDK's one message; null: none
    };
    const std::vector<Case> cases = {
        {"no file: nothing set remotely", nullptr, "", "", nullptr},
        {"both texts", R"({"RemoteConfigData":"{\"EnableBar\":false}","OrderOfLevels":"{\"OrderOfLevels\":[1,0]}"})",
         R"({"EnableBar":false})", R"({"OrderOfLevels":[1,0]})", nullptr},
        {"one text", R"({"OrderOfLevels":"x","Other":1})", "", "x", nullptr},
        {"not JSON", "{\"RemoteConfigData\":", "", "", "not JSON"},
        {"not an object", "[\"a\",\"b\"]", "", "", "expected an object"},
        {"a text that is not a string", R"({"RemoteConfigData":{"EnableBar":false}})", "", "",
         "member \"RemoteConfigData\": expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.file) WriteFile(Folder() / sdk::kRemoteConfigFileName, c.file);
        std::vector<std::string> messages;
        // Installed before Configure and Start so that a message from either is caught; the
        // handler refers to this iteration's own list.
        sdk::SetMessageHandler([&messages](const std::string& m) { messages.push_back(m); });
        sdk::HostSettings host;
        host.InitDelaySeconds = 0;
        sdk::Configure(host);
        // The record may be asked for before the start and is empty then, even when the file
        // already exists.
        EXPECT_TRUE(sdk::GetGameConfig().OrderOfLevels.empty());
        ASSERT_TRUE(sdk::Start({"abcdefg"}));
        ASSERT_TRUE(sdk::IsInitialized());
        EXPECT_EQ(sdk::GetGameConfig().RemoteConfigData, c.remoteConfigData);
        EXPECT_EQ(sdk::GetGameConfig().OrderOfLevels, c.orderOfLevels);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
            // The message has to name the file as well as the fault, so that whoever reads it
            // knows what to correct.
            EXPECT_NE(messages[0].find(sdk::kRemoteConfigFileName), std::string::npos) << messages[0];
        } else {
            // The streamed part is evaluated only when the check fails, and then there is a first
            // message to show.
            EXPECT_TRUE(messages.empty()) << messages[0];
        }
    }

    // A file named by the host instead of the data folder's; a folder there is refused unread.
    Fresh();
    WriteFile(Folder() / "elsewhere.json", R"({"OrderOfLevels":"{}"})");
    // Both files exist, so the "{}" expected below can only have come from the path the host
    // named.
    WriteFile(Folder() / sdk::kRemoteConfigFileName, R"({"OrderOfLevels":"ignored"})");
    sdk::HostSettings host;
    host.InitDelaySeconds = 0;
    host.RemoteConfigPath = Folder() / "elsewhere.json";
    sdk::Configure(host);
    sdk::Start({"abcdefg"});
    ASSERT_TRUE(sdk::IsInitialized());
    EXPECT_EQ(sdk::GetGameConfig().OrderOfLevels, "{}");

    Fresh();
    std::vector<std::string> messages;
    sdk::SetMessageHandler([&messages](const std::string& m) { messages.push_back(m); });
    // A folder under the file's name exists but can't be read as a file, which sets this case
    // apart from a missing file, where no message is given.
    std::filesystem::create_directories(Folder() / sdk::kRemoteConfigFileName);
    // `host` still carries the path from the step above; clearing it sends the SDK back to the
    // data folder.
    host.RemoteConfigPath.clear();
    sdk::Configure(host);
    sdk::Start({"abcdefg"});
    ASSERT_TRUE(sdk::IsInitialized());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("not a regular file"), std::string::npos) << messages[0];
}

}  // namespace
