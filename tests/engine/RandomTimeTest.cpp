/*
 * These tests drive the seeded number source, the frame clock, the scripted input parser and the
 * per-frame input state through their public calls. The clock and input tests run on a fixture
 * whose Frames call advances whole frames by a chosen length, so each expected count can be worked
 * out by hand. Input is queued first, either directly or by applying a script for a frame number,
 * and shows up in the query calls only after the next frame has run. The random and parser tests
 * need no fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "Fixture.h"
#include "engine/app/Script.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

TEST(RandomTest, RangesKeepTheirBoundsAndRepeatForASeed) {
    Random::InitState(42);
    std::set<int> seen;
    bool sawMin = false, sawMax = false;
    // With even spread, 20000 draws put only about two values below 1e-4 and two above 1 - 1e-4.
    // Whether both ends are seen therefore hangs on the seed and on the four draws made per pass;
    // adding, dropping or reordering a draw can change the result.
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        int r = Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(r, 2);
        ASSERT_LE(r, 5);
        float f = Random::Range(2.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sawMin |= u < 1e-4f;
        sawMax |= u > 1 - 1e-4f;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(sawMin && sawMax);
    // Equal bounds give that bound back, even though the upper end of a whole-number range is
    // otherwise left out.
    EXPECT_EQ(Random::Range(9, 9), 9);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);

    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

class TimeTest : public enginetest::EngineTest {};

TEST_F(TimeTest, PhysicsStepsFollowTheScaledClockAndALongStallIsCapped) {
    long long before = Time::PhysicsStepCount();
    // One physics step covers 0.02 s, so 50 frames of that length owe one step each and add up to
    // 1 s.
    Frames(50, 0.02);
    EXPECT_EQ(Time::PhysicsStepCount() - before, 50);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0f, 1e-5f);

    before = Time::PhysicsStepCount();
    Frames(1, 5.0);  // a five-second stall counts as a third of a second
    // A third of a second holds 16 whole steps of 0.02 s (0.32 s); the 0.0133 s left over is too
    // short for a seventeenth.
    EXPECT_EQ(Time::PhysicsStepCount() - before, 16);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 5.0f, 1e-6f);

    Time::SetTimeScale(0.5f);
    Frames(1, 0.1);
    EXPECT_NEAR(Time::DeltaTime(), 0.05f, 1e-6f);
    Time::SetTimeScale(0);
    before = Time::PhysicsStepCount();
    Frames(10, 0.1);
    EXPECT_EQ(Time::PhysicsStepCount(), before);
    // The scale is still 0 from the check above, so reading 0 afterwards shows the negative value
    // was neither stored nor turned positive.
    Time::SetTimeScale(-3);  // refused
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST(InputScriptTest, ParsesATimelineAndNamesTheFaultyEvent) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"events":[{"frame":3,"touch":"began","id":1,"x":10,"y":20},
                                      {"frame":1,"mouse":"down","x":5,"y":6}]})",
                        "t.json", error))
        << error;
    EXPECT_EQ(s.Events().front().frame, 1) << "sorted by frame";
    EXPECT_EQ(s.LastFrame(), 3);

    // Each row pairs a script with a piece of the message it must give. In the row with frames 2
    // and 1 the fault is named events[1], its place in the text, although sorting by frame would
    // move it to the front.
    const std::pair<const char*, const char*> bad[] = {
        {"{", "t.json: not valid JSON"},
        {R"({"events":{}})", "\"events\" array"},
        {R"({"events":[{"frame":1,"x":1,"y":1}]})", "events[0]: expected a \"touch\", a \"mouse\" or a \"key\""},
        {R"({"events":[{"frame":0,"touch":"began","x":1,"y":1}]})", "events[0]: member \"frame\""},
        {R"({"events":[{"frame":1,"key":"mm"}]})", "events[0]: member \"key\": expected \"escape\" or \"m\""},
        {R"({"events":[{"frame":1,"touch":"began","x":"a","y":1}]})", "member \"x\""},
        {R"({"events":[{"frame":2,"touch":"began","x":1,"y":1},{"frame":1,"touch":"hop","x":1,"y":1}]})",
         "events[1]: member \"touch\""},
        // Out of the range of what they are converted to: once undefined casts and infinite rays.
        {R"({"events":[{"frame":1,"touch":"began","id":1e30,"x":1,"y":1}]})",
         "events[0]: member \"id\": expected a whole number from 0 to 1e+06"},
        {R"({"events":[{"frame":1,"mouse":"down","button":-1e300,"x":1,"y":1}]})",
         "events[0]: member \"button\": expected a whole number from 0 to 2"},
        {R"({"events":[{"frame":1,"touch":"began","id":0.5,"x":1,"y":1}]})", "member \"id\": expected a whole"},
        {R"({"events":[{"frame":1,"mouse":"move","x":1e300,"y":1}]})",
         "events[0]: member \"x\": expected a number from -1e+06 to 1e+06"},
        {R"({"events":[{"frame":1,"mouse":"move","x":1,"y":-1e39}]})", "member \"y\": expected a number"},
        {R"({"events":[{"frame":1e10,"mouse":"move","x":1,"y":1}]})", "member \"frame\": expected a whole number"},
    };
    for (auto& [text, message] : bad) {
        // Cleared for each row, so that a message left from the row before cannot satisfy the
        // search.
        error.clear();
        EXPECT_FALSE(s.Parse(text, "t.json", error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

TEST_F(TimeTest, ScriptedTouchesBecomeOneStatePerFrame) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"events":[{"frame":1,"touch":"began","id":0,"x":10,"y":20},
                                      {"frame":2,"touch":"moved","id":0,"x":15,"y":20},
                                      {"frame":4,"touch":"ended","id":0,"x":15,"y":25}]})",
                        "s", error));
    std::vector<TouchPhase> phases;
    // Events for a frame have to be applied before that frame runs. Frame 3 has no event, so the
    // finger held down reads as Stationary; by frame 5 the touch is gone and nothing is recorded,
    // which leaves four phases.
    for (int f = 1; f <= 5; ++f) {
        s.Apply(f);
        Frames(1);
        if (Input::TouchCount() == 1) phases.push_back(Input::GetTouch(0).phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Stationary, TouchPhase::Ended}));
}

TEST_F(TimeTest, APressAndReleaseWithinOneFrameStillShowsThePress) {
    // Both halves of the tap are queued before any frame runs. The first frame shows only the
    // press, and the release waits for the second, each with its own position, so code that polls
    // once per frame misses neither.
    Input::QueueTouch(3, TouchPhase::Began, {5, 5});
    Input::QueueTouch(3, TouchPhase::Ended, {6, 5});
    Input::QueueMouseButton(0, true, {1, 1});
    Input::QueueMouseButton(0, false, {2, 1});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vec3(1, 1, 0)) << "the press is seen where it happened";
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(6, 5));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vec3(2, 1, 0));
    Frames(1);
    // An ended touch is listed for a single frame and then dropped.
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
