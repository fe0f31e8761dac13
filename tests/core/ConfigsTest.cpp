/*
 * Exercises the config store, which reads a config from the JSON file named after its class, keeps
 * it in memory and hands out the same pointer from then on. Each test gets an empty folder of its
 * own as the resource root, writes files into it, requests configs and compares values and logged
 * errors. Configs::Clear runs before and after each test, because the cache is shared and would
 * carry one test's configs into the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Configs/RemoteConfig.h"
#include "engine/Fixture.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;
using Tarvo::Configs::Configs;

// The default of 1 differs from the values the tests write, so a file that was not read would
// show.
struct SampleConfig : Tarvo::Configs::Config {
    int Value = 1;
    template <class V>
    void Visit(V& v) {
        v("Value", Value);
    }
};

// No test writes a file for this class, so requesting it takes the failing path.
struct NoSuchConfig : Tarvo::Configs::Config {
    template <class V>
    void Visit(V&) {}
};

class ConfigsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before the root is switched, both for TearDown to restore and for the test that
        // reads the shipped assets.
        shipped_ = engine::ResourceRoot();
        dir_ = fs::path(TETHER_BINARY_DIR) / "test-tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an interrupted run would otherwise be found as configs.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::SetResourceRoot(dir_);
        Configs::Clear();
    }
    void TearDown() override {
        Configs::Clear();
        engine::SetResourceRoot(shipped_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / (name + ".json")) << text;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& [type, text] : log.entries)
            if (type == engine::LogType::Error) out.push_back(text);
        return out;
    }

    fs::path shipped_, dir_;
};

TEST_F(ConfigsTest, SecondRequestReturnsTheSameAssetWithoutLoadingAgain) {
    Write("SampleConfig", R"({"Value":5})");
    SampleConfig* first = Configs::Get<SampleConfig>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 5);

    Write("SampleConfig", R"({"Value":9})");
    // File and memory now differ: a second load would show 9, while the kept object shows 7.
    first->Value = 7;  // a change in memory is what every later reader sees
    EXPECT_EQ(Configs::Get<SampleConfig>(), first);
    EXPECT_EQ(Configs::Get<SampleConfig>()->Value, 7);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConfigsTest, ClassWithoutResourceGivesNothingAndSaysWhichClass) {
    EXPECT_EQ(Configs::Get<NoSuchConfig>(), nullptr);
    // The failure is remembered as well: the second request gives null again without another
    // error.
    EXPECT_EQ(Configs::Get<NoSuchConfig>(), nullptr);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);  // reported once, not at every request
    EXPECT_NE(errors[0].find("Error: "), std::string::npos);
    EXPECT_NE(errors[0].find("NoSuchConfig"), std::string::npos);
}

TEST_F(ConfigsTest, GameConfigThatCannotBeUsedIsRefusedForTheDefaults) {
    struct Case {
        const char* name;
        const char* text;
        bool refused;
        std::vector<const char*> named;  // what the error must name
    };
    // In the second case only the first width is written. The other keeps its default of 4, so the
    // two are equal and the config is refused just as in the first case.
    const std::vector<Case> cases = {
        {"equal reference widths", R"({"ReferenseWidth":5,"SecondReferenseWidth":5,"IsDebug":false})", true,
         {"GameConfig.json", "ReferenseWidth", "SecondReferenseWidth", "5"}},
        {"second width left at its default", R"({"ReferenseWidth":4})", true,
         {"GameConfig.json", "ReferenseWidth", "SecondReferenseWidth", "4"}},
        {"malformed text", R"({"ReferenseWidth":)", true, {"GameConfig.json"}},
        {"member of the wrong type", R"({"IsDebug":"no"})", true, {"GameConfig.json", "IsDebug"}},
        {"widths that differ", R"({"ReferenseWidth":2,"SecondReferenseWidth":6,"IsDebug":false})", false, {}},
    };
    for (const Case& c : cases) {
        // Without this the first case's config would be returned for all the others. Emptying the
        // log lets each case count its own errors.
        Configs::Clear();
        log.entries.clear();
        Write("GameConfig", c.text);
        const GameConfig* config = Configs::Get<GameConfig>();
        // A refused config still gives an object, filled with defaults, unlike a class without a
        // file, which gives null.
        ASSERT_NE(config, nullptr) << c.name;
        const auto errors = Errors();
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            for (const char* word : c.named) EXPECT_NE(errors[0].find(word), std::string::npos) << c.name << ": " << word;
            // Comparing the written records covers the members as a whole, so values read before
            // the fault was found may not remain either.
            EXPECT_EQ(engine::WriteRecord(*config), engine::WriteRecord(GameConfig{})) << c.name;
        } else {
            EXPECT_TRUE(errors.empty()) << c.name;
            EXPECT_EQ(config->ReferenseWidth, 2);
            EXPECT_EQ(config->SecondReferenseWidth, 6);
            EXPECT_FALSE(config->IsDebug);
        }
    }
}

TEST_F(ConfigsTest, ShippedAssetsLoadCleanlyAndNewAssetsHoldTheDefaults) {
    engine::SetResourceRoot(shipped_);
    const GameConfig* game = Configs::Get<GameConfig>();
    const auto* remote = Configs::Get<Tarvo::Remote::RemoteConfig>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(game->ReferenseWidth, game->SecondReferenseWidth);
    EXPECT_FALSE(game->GridObjectsData.GridObjects.empty()) << "the shipped board has blocks";
    // IsDebug is true in a new config, so the shipped file has to switch it off itself.
    EXPECT_FALSE(game->IsDebug) << "players get no debug tools (a tester's --debug turns them on)";
    EXPECT_EQ(engine::WriteRecord(*remote), engine::WriteRecord(Tarvo::Remote::RemoteConfig{}));
    // The values a new asset stands for, spelled out once.
    EXPECT_EQ(engine::WriteRecord(Tarvo::Remote::RemoteConfig{}), R"({"Data":{"EnableBar":true,"FaceID":0}})");
    const GameConfig fresh;
    // The default widths differ, as they must: equal ones would fail the check that refuses a
    // loaded config.
    EXPECT_EQ(fresh.ReferenseWidth, 3);
    EXPECT_EQ(fresh.SecondReferenseWidth, 4);
    EXPECT_EQ(fresh.ReferenseScale, 1.0f);
    EXPECT_EQ(fresh.SecondReferenseScale, 1.0f);
    EXPECT_EQ(fresh.BlockItemTargetCameraDistance, 13.0f);
    EXPECT_EQ(fresh.BlockItemTargetScale, engine::Vec3(0.5f));
    EXPECT_TRUE(fresh.SpawnItemsInBlocks);
    EXPECT_FALSE(fresh.RandomFirstMaterial);
    EXPECT_TRUE(fresh.IsDebug);
    EXPECT_EQ(fresh.BlockLayer, 0);
    EXPECT_TRUE(fresh.BlocksData.empty());
}

}  // namespace
