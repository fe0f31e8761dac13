/*
 * Checks how LevelsService turns a level number into a position among the level scenes: the number
 * counts from 1 and wraps around the remote service's order, or around the build order where that
 * one can't be used. Make puts the build list, the fake remote and the levels service in place,
 * and the tests then ask GetLevelIndex. Asking is what makes the service take the order, so a test
 * that changes `remote` between two calls sees when the choice becomes final.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/Configs/RemoteConfig.h"
#include "services/LevelsService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

// A remote service whose order and readiness the test sets.
class FakeRemote : public engine::ComponentT<FakeRemote>, public Tarvo::Remote::IRemoteService {
public:
    ::LevelsData order;
    bool inited = true;

    const Tarvo::Remote::RemoteConfigData& RemoteConfigData() const override { return _config; }
    // The leading :: names the global type, which the member function of the same name hides
    // inside this class.
    const ::LevelsData& LevelsData() const override { return order; }
    bool Inited() const override { return inited; }

private:
    Tarvo::Remote::RemoteConfigData _config;
};

class LevelsServiceTest : public ServicesTest {
protected:
    // A build of the four fixed scenes and `levelScenes` level scenes, a remote service with
    // `order`, and a levels service that has not read it yet.
    LevelsService* Make(int levelScenes, std::vector<int32_t> order, bool inited = true) {
        // The entries are alike and load nothing, so only their number matters: 3 level scenes
        // make 7 entries.
        std::vector<engine::BuildEntry> build(4 + static_cast<size_t>(levelScenes),
                                              engine::BuildEntry{"scene", [](engine::Scene&) {}});
        engine::SceneManager::Get().SetBuildList(build);
        remote = engine::CreateObject("Remote")->AddComponent<FakeRemote>();
        remote->order.OrderOfLevels = std::move(order);
        remote->inited = inited;
        // FakeRemote does not put itself in the slot, so this is done by hand before the levels
        // service is created.
        ServiceSlot<Tarvo::Remote::IRemoteService>::Slot = remote;
        return engine::CreateObject("Levels")->AddComponent<LevelsService>();
    }
    FakeRemote* remote = nullptr;
};

// The position is the order's entry at (level - 1) mod size, with a remainder that never goes
// negative. For {2, 0}, level 3 gives (3 - 1) mod 2 = 0, so position 2; with three entries, level
// -1 gives -2 mod 3 = 1. Subtracting 1 from the smallest int32_t leaves that type's range, yet the
// result must still be 4.
TEST_F(LevelsServiceTest, LevelNumbersWrapAroundTheOrder) {
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        int levelScenes;
        std::vector<int32_t> order;  // as the remote service has it
        std::vector<std::pair<int32_t, int32_t>> levelToPosition;
    };
    const std::vector<Case> cases = {
        {"three in build order", 3, {0, 1, 2}, {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {7, 0}}},
        {"a remote order", 3, {2, 0}, {{1, 2}, {2, 0}, {3, 2}}},
        {"ten scenes in build order", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{1, 0}, {10, 9}, {11, 0}}},
        {"level 0 gives the last entry", 3, {1, 2, 0}, {{0, 0}}},
        {"below 0 the cycle runs backwards", 3, {0, 1, 2}, {{-1, 1}, {-2, 0}, {-3, 2}}},
        {"the extremes stay inside", 7, {0, 1, 2, 3, 4, 5, 6}, {{max, 0}, {min, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        LevelsService* levels = Make(c.levelScenes, c.order);
        for (auto [level, position] : c.levelToPosition) EXPECT_EQ(levels->GetLevelIndex(level), position) << level;
    }
}

// One bad entry drops the whole order, not just itself: {0, 3} ends as {0, 1, 2}, so level 2 gets
// position 1.
TEST_F(LevelsServiceTest, UnplayableOrderFallsBackToTheBuildOrderWithAWarning) {
    struct Case {
        const char* name;
        std::vector<int32_t> order;
        const char* why;
    };
    // Three level scenes: 0, 1 and 2.
    const std::vector<Case> cases = {
        {"empty", {}, "the level order is empty"},
        {"past the last scene", {0, 3}, "entry 1 of the level order is 3"},
        {"negative", {-1, 0}, "entry 0 of the level order is -1"},
        {"far outside", {std::numeric_limits<int32_t>::min()}, "entry 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngine();
        log.entries.clear();
        LevelsService* levels = Make(3, c.order);
        EXPECT_EQ(levels->GetLevelIndex(1), 0);
        EXPECT_EQ(levels->GetLevelIndex(2), 1);
        EXPECT_EQ(levels->GetLevelIndex(4), 0);
        EXPECT_EQ(levels->Data().OrderOfLevels, (std::vector<int32_t>{0, 1, 2}));
        // Still one warning after several lookups: the fallback is reported once, not per call.
        EXPECT_EQ(Logged(engine::LogType::Warning, c.why), 1) << LogText();
        EXPECT_EQ(Logged(engine::LogType::Warning, "played in the build order"), 1);
    }
}

// Here the fallback order is empty too, so there is no length to wrap by.
TEST_F(LevelsServiceTest, NoLevelSceneAtAllGivesPositionZeroWithoutFailing) {
    LevelsService* levels = Make(0, {});
    EXPECT_EQ(levels->GetLevelIndex(1), 0);
    EXPECT_EQ(levels->GetLevelIndex(0), 0);
    EXPECT_TRUE(LevelsService::DefaultOrder().OrderOfLevels.empty());
}

TEST_F(LevelsServiceTest, OrderIsTakenOnceTheRemoteIsReadyAndThenKeptForTheRun) {
    LevelsService* levels = Make(3, {2, 1, 0}, false);
    // Asked too early: the build order for now, and nothing is locked in.
    EXPECT_EQ(levels->GetLevelIndex(1), 0);
    remote->inited = true;
    EXPECT_EQ(levels->GetLevelIndex(1), 2);
    // A later change of the remote order is not seen until the next run.
    remote->order.OrderOfLevels = {1};
    // The new order {1} would give position 1 here; 2 shows that the first ready order is still in
    // use.
    EXPECT_EQ(levels->GetLevelIndex(1), 2);
    EXPECT_EQ(levels->GetLevelIndex(2), 1);
}

}  // namespace
