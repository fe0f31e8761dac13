/*
 * Drives the feedback, ads, game and analytics code through the services fixture and compares what
 * the haptics and sdk layers recorded with the expected sequence. Time moves only when a test runs
 * frames, so a test sets the host or save file first, makes the call, then lets frames pass. The
 * haptics and ads tests build a single service on a bare object, while the analytics tests boot
 * the registered game and also read the log, the save file and the analytics file.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Startup/EngineConstants.h"
#include "services/AdsService.h"
#include "services/FeedbackService.h"
#include "services/GameService.h"
#include "services/SceneService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
using T = FeedbackHapticTypes;
using K = haptics::Kind;

// Drops the times and keeps the order, so one comparison checks both how many pulses played and
// which.
std::vector<K> PulseKinds() {
    std::vector<K> kinds;
    for (const haptics::Pulse& p : haptics::Pulses()) kinds.push_back(p.kind);
    return kinds;
}

using FeedbackTest = ServicesTest;

TEST_F(FeedbackTest, LimitedImpactsAreSpacedEachOnItsOwn) {
    struct Call {
        int atHundredths;  // of a second of game time
        T type;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        std::vector<K> played;
    };
    const auto L = T::LightImpact, M = T::MediumImpact, H = T::HeavyImpact;
    // The offsets sit on either side of each limit, not on it. In the dropped-request row the call
    // at 0.05 s is refused; the one at 0.11 s is only 0.06 s after it but 0.11 s after the pulse
    // that played, so it plays. Heavy works alike: 0.35 s counts from 0, not from the refused 0.20
    // s.
    const std::vector<Case> cases = {
        {"light 0.05 s apart plays once", {{0, L}, {5, L}}, {K::LightImpact}},
        {"light 0.11 s apart plays twice", {{0, L}, {11, L}}, {K::LightImpact, K::LightImpact}},
        {"a dropped request does not move the time", {{0, L}, {5, L}, {11, L}}, {K::LightImpact, K::LightImpact}},
        {"light does not block medium", {{0, L}, {0, M}, {2, L}}, {K::LightImpact, K::MediumImpact}},
        {"medium 0.2 s apart plays once", {{0, M}, {20, M}}, {K::MediumImpact}},
        {"medium 0.31 s apart plays twice", {{0, M}, {31, M}}, {K::MediumImpact, K::MediumImpact}},
        {"heavy keeps its own 0.3 s", {{0, H}, {20, H}, {35, H}}, {K::HeavyImpact, K::HeavyImpact}},
        {"other kinds never play limited", {{0, T::Success}, {0, T::Selection}, {0, T::None}}, {}},
        {"values outside the kinds", {{0, static_cast<T>(42)}, {0, static_cast<T>(-1)}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts over with a new service, so neither recorded pulses nor the last play
        // times leak into the next row.
        Fresh();
        auto* feedback = engine::CreateObject("Feedback")->AddComponent<FeedbackService>();
        int now = 0;
        for (const Call& call : c.calls) {
            // Calls must be listed in rising time, as the clock only goes forward. Equal times run
            // no frame between them, so {0, L}, {0, M} land in the same instant, and a first call
            // at 0 must play although no time has passed yet.
            for (; now < call.atHundredths; ++now) Frames(1, 0.01);
            feedback->HapticLimited(call.type);
        }
        EXPECT_EQ(PulseKinds(), c.played);
    }
}

TEST_F(FeedbackTest, HapticPlaysTheKindOfTheSameNameAndNothingElse) {
    auto* feedback = engine::CreateObject("Feedback")->AddComponent<FeedbackService>();
    const std::vector<std::pair<T, std::vector<K>>> cases = {
        {T::LightImpact, {K::LightImpact}}, {T::MediumImpact, {K::MediumImpact}}, {T::HeavyImpact, {K::HeavyImpact}},
        {T::Selection, {K::Selection}},     {T::Success, {K::Success}},           {T::Warning, {K::Warning}},
        {T::Failure, {K::Failure}},         {T::None, {}},                        {static_cast<T>(8), {}},
        {static_cast<T>(-3), {}},
    };
    for (const auto& [type, kinds] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        // The service is kept from row to row and only the recorded pulses are cleared.
        haptics::Reset();
        // Unlimited: twice in a row plays twice.
        feedback->Haptic(type);
        feedback->Haptic(type);
        std::vector<K> twice = kinds;
        twice.insert(twice.end(), kinds.begin(), kinds.end());
        EXPECT_EQ(PulseKinds(), twice);
    }
    // Pulses carry the time of the package's clock.
    haptics::Reset();
    // A fixed clock makes the exact comparison of the time possible.
    haptics::SetClock([] { return 12.5; });
    feedback->Haptic(T::Warning);
    ASSERT_EQ(haptics::Pulses().size(), 1u);
    EXPECT_EQ(haptics::Pulses()[0].time, 12.5);
    EXPECT_STREQ(haptics::KindName(K::Warning), "warning");
}

using AdsTest = ServicesTest;

TEST_F(AdsTest, DebugBuildsNeverAskForAnInterstitialNorCallBack) {
    for (bool isDebug : {true, false}) {
        SCOPED_TRACE(isDebug ? "debug build" : "release build");
        Fresh();
        // The log is counted per row below, so lines of the previous row must not remain.
        log.entries.clear();
        sdk::HostSettings host;
        // Two seconds is longer than the first 60 frames below and shorter than the 130 run in
        // total, so the checks catch the placeholder once open and once closed.
        host.InterstitialSeconds = 2;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        sdk::Configure(host);
        // Set before the service exists, so it sees the row's value whenever it reads it.
        Config().IsDebug = isDebug;
        auto* ads = engine::CreateObject("Ads")->AddComponent<AdsService>();
        int closed = 0;
        ads->ShowLevelStartIntersitial([&closed] { ++closed; });

        std::vector<std::pair<sdk::AdEvent::Kind, std::string>> events;
        for (const sdk::AdEvent& e : sdk::AdEvents()) events.emplace_back(e.kind, e.place);
        using Kind = sdk::AdEvent::Kind;
        const std::vector<std::pair<Kind, std::string>> asked = {{Kind::Opportunity, "ad_interstitial_nextLevel"},
                                                                 {Kind::Shown, "ad_interstitial_nextLevel"}};
        // A debug build leaves no event at all, not even the opportunity.
        EXPECT_EQ(events, isDebug ? decltype(events){} : asked);
        EXPECT_EQ(Logged(engine::LogType::Log, "Log: Show interstitial ad_interstitial_nextLevel"), isDebug ? 0 : 1);

        // The placeholder closes by itself, calling back on the main thread.
        Frames(60);
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(sdk::InterstitialShowing(), !isDebug);
        Frames(70);
        // Exactly one call: a callback that ran twice would fail here as well as one that never
        // came.
        EXPECT_EQ(closed, isDebug ? 0 : 1);
        EXPECT_FALSE(sdk::InterstitialShowing());
    }
}

class AnalyticsTest : public ServicesTest {
protected:
    static GameService* Game() { return dynamic_cast<GameService*>(Services::Game()); }
    // The save file has to be written before the boot, since the start-up takes the level from it.
    // Waiting for the switch to end as well as for a level scene means the level has started, and
    // its start been reported, when a test goes on.
    static void StartUpAt(int level) {
        WriteFile(SavePath(), "{\"Level\":" + std::to_string(level) + "}");
        RegisterGame(3);
        engine::SceneManager::Get().Boot(0);
        const auto* scenes = dynamic_cast<SceneService*>(Services::Scene());
        FramesUntil([scenes] { return scenes->BuildIndex() >= EngineConstants::START_LEVEL_INDEX && !scenes->IsSwitching(); });
    }
    // Flattens each event to "event level score", for example "level_started 5 0", so order and
    // content are checked together.
    static std::vector<std::string> Reports() {
        std::vector<std::string> r;
        for (const sdk::AnalyticsEvent& e : sdk::AnalyticsEvents())
            r.push_back(e.event + " " + std::to_string(e.level) + " " + std::to_string(e.score));
        return r;
    }
};

// Victory moves the saved level from 5 to 6, yet the completion must still carry 5. In memory a
// start has score 0, while its line in the file leaves the score out.
TEST_F(AnalyticsTest, CompletionReportsTheLevelWonAfterTheSavedOneMovedOn) {
    StartUpAt(5);
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":6}");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"level_started 5 0", "level_completed 5 0"}));
    EXPECT_EQ(ReadFile(Folder() / "analytics.jsonl"),
              "{\"event\":\"level_started\",\"level\":5}\n"
              "{\"event\":\"level_completed\",\"level\":5,\"score\":0}\n");
    EXPECT_EQ(Logged(engine::LogType::Log, "Log: Analytics: Start"), 1);
    EXPECT_EQ(Logged(engine::LogType::Log, "Log: Analytics: Complete"), 1);
}

// A defeat leaves only a log line: the saved level stays at 2 and no second event appears.
TEST_F(AnalyticsTest, DefeatIsLoggedButNotReported) {
    StartUpAt(2);
    Game()->Defeat();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"level_started 2 0"}));
    EXPECT_EQ(Logged(engine::LogType::Log, "Log: Analytics: Fail"), 1);
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");
}

TEST_F(AnalyticsTest, UnwritableAnalyticsFileIsReportedAndPlayGoesOn) {
    // Where the lines would go there is a folder.
    std::filesystem::create_directories(Folder() / "analytics.jsonl");
    // The folder must be in place before this, because the first line is due as soon as the level
    // starts. The event still counts as recorded in memory, and the later victory still saves
    // level 2.
    StartUpAt(1);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"level_started 1 0"}));
    EXPECT_EQ(Logged(engine::LogType::Warning, "sdk: analytics: cannot append to"), 1) << LogText();
    Game()->Victory();
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");
}

}  // namespace
