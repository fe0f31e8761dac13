/*
 * Coroutines started on a component are checked here for when they resume and what ends them.
 * StartRoutine runs a body up to its first wait, and each Frames call then gives the waiting ones
 * a chance to go on, so tick counts come to one for the start plus one per frame. Results come
 * back through references to locals, the trace list or the frame number. The tests cover each kind
 * of wait, waiting on another routine, stopping through the owner or a handle, and exceptions.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Host : public ComponentT<Host> {};

class RoutineTest : public EngineTest {
protected:
    Host* host = nullptr;
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        host = CreateObject("host")->AddComponent<Host>();
    }
    // Frame number at which `r` got past its wait.
    int ResumeFrame(Routine r, int maxFrames = 400) {
        int resumed = -1;
        // The awaited routine is moved in as a by-value parameter, so it lives in the wrapper's
        // own coroutine frame for as long as the wait lasts. The result goes out by reference to
        // the local above.
        auto wrapper = [](Routine inner, int& out) -> Routine {
            co_await std::move(inner);
            out = Time::FrameCount();
        };
        host->StartRoutine(wrapper(std::move(r), resumed));
        // Stops at the first frame in which the wait ended; -1 comes back if that does not happen
        // within maxFrames.
        for (int i = 0; i < maxFrames && resumed < 0; ++i) Frames(1);
        return resumed;
    }
};

Routine WaitNextFrame() { co_await NextFrame(); }
Routine WaitScaled(double s) { co_await Seconds(s); }
Routine WaitReal(double s) { co_await RealSeconds(s); }
Routine WaitStep() { co_await NextPhysicsStep(); }
Routine WaitEnd() { co_await EndOfFrame(); }

TEST_F(RoutineTest, EachWaitResumesAtItsPlace) {
    Frames(1);  // frame 1 done; routines below start between frames
    struct Row {
        const char* name;
        Routine (*make)();
        int expected;
    };
    // Frame time 1/60 s: one physics step (0.02 s) falls due every frame or so.
    EXPECT_EQ(ResumeFrame(WaitNextFrame()), 2);
    // Each call starts on the frame where the one before it ended. From frame 2, 0.5 s at 60
    // frames a second is 30 frames, giving 32; from there 0.25 s is 15 more, giving 47.
    EXPECT_EQ(ResumeFrame(WaitScaled(0.5)), 2 + 30);
    EXPECT_EQ(ResumeFrame(WaitReal(0.25)), 32 + 15);
    // A frame (0.0167 s) is shorter than a physics step (0.02 s), so now and then a frame has no
    // step. The wait begun on frame 47 may thus end on 48 or 49, and the next check counts from
    // whichever it was.
    int stepFrame = ResumeFrame(WaitStep());
    EXPECT_GE(stepFrame, 48);
    EXPECT_LE(stepFrame, 49);
    EXPECT_EQ(ResumeFrame(WaitEnd()), stepFrame + 1);
}

TEST_F(RoutineTest, StartingRunsToTheFirstWaitAndScaledWaitsStopUnderTimeScaleZero) {
    bool scaledDone = false, realDone = false, stepDone = false;
    // The flag is passed as a parameter instead of captured: a coroutine keeps its parameters in
    // its own frame, but reaches captures through the lambda object.
    auto scaled = [](bool& done) -> Routine {
        co_await Seconds(0.1);
        done = true;
    };
    auto real = [](bool& done) -> Routine {
        co_await RealSeconds(0.1);
        done = true;
    };
    auto step = [](bool& done) -> Routine {
        co_await NextPhysicsStep();
        done = true;
    };
    bool ranToWait = false;
    auto sync = [](bool& flag) -> Routine {
        flag = true;
        co_await NextFrame();
    };
    host->StartRoutine(sync(ranToWait));
    EXPECT_TRUE(ranToWait);
    Time::SetTimeScale(0);
    host->StartRoutine(scaled(scaledDone));
    host->StartRoutine(real(realDone));
    host->StartRoutine(step(stepDone));
    // Thirty frames are 0.5 s of real time, well past the 0.1 s wait, so only the zero time scale
    // can be holding the other two back.
    Frames(30);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(stepDone) << "no physics steps at time scale 0";
    Time::SetTimeScale(1);
    // Ten frames at normal scale pass about 0.167 s, enough for the 0.1 s wait and for several
    // physics steps.
    Frames(10);
    EXPECT_TRUE(scaledDone);
    EXPECT_TRUE(stepDone);
}

TEST_F(RoutineTest, ConditionsAreTestedAtOnceThenOncePerFrame) {
    int tests = 0;
    bool open = false, done = false;
    // The body reads its captures through this lambda object, so the lambda must stay alive while
    // the routine runs. That is why it is a named local and not a temporary.
    auto r = [&]() -> Routine {
        co_await While([&] {
            ++tests;
            return !open;
        });
        done = true;
    };
    host->StartRoutine(r());
    // One test at the start and one in each of the next three frames make 4; the fifth finds the
    // condition changed and lets the routine finish.
    EXPECT_EQ(tests, 1);
    Frames(3);
    EXPECT_EQ(tests, 4);
    open = true;
    Frames(1);
    EXPECT_TRUE(done);

    bool immediate = false;
    auto u = [&]() -> Routine {
        co_await Until([] { return true; });
        immediate = true;
    };
    host->StartRoutine(u());
    EXPECT_TRUE(immediate) << "a condition already met does not wait";
}

TEST_F(RoutineTest, RoutineEndsWhenItsOwnerIsHiddenDestroyedOrStopped) {
    int ticks = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    // Hidden, even if shown again before the next frame.
    host->StartRoutine(loop());
    host->Object().SetActive(false);
    host->Object().SetActive(true);
    Frames(3);
    EXPECT_EQ(ticks, 1);

    // Disabling only the component keeps it going.
    ticks = 0;
    host->StartRoutine(loop());
    host->SetEnabled(false);
    Frames(3);
    // One tick at the start and one for each of three frames, the same as with the component
    // enabled.
    EXPECT_EQ(ticks, 4);
    host->SetEnabled(true);
    host->StopAllRoutines();
    Frames(1);
    EXPECT_EQ(ticks, 4);

    ticks = 0;
    RoutineHandle h = host->StartRoutine(loop());
    EXPECT_TRUE(h.IsRunning());
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(ticks, 1);

    ticks = 0;
    host->StartRoutine(loop());
    // The loop ticks once at the start and once more in the frame that carries out the
    // destruction, hence 2.
    Destroy(&host->Object());
    Frames(3);
    EXPECT_EQ(ticks, 2) << "destroy takes effect at the end of the frame";
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

TEST_F(RoutineTest, StartOnHiddenObjectWarnsAndDoesNothing) {
    host->Object().SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling r() only creates the coroutine; its body waits for StartRoutine, which refuses here,
    // so ran stays false.
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    auto child = [&]() -> Routine {
        trace.push_back("child start");
        co_await NextFrame();
        trace.push_back("child end");
    };
    auto parentInline = [&]() -> Routine {
        co_await child();
        trace.push_back("inline after");
    };
    // Here the child is a routine of its own, started on the host, and the parent waits on its
    // handle. In the inline form the parent awaits the child directly. Either way the parent goes
    // on in the same frame the child ends.
    auto parentHandle = [&]() -> Routine {
        RoutineHandle h = host->StartRoutine(child());
        co_await h;
        trace.push_back("handle after " + std::to_string(Time::FrameCount()));
    };
    host->StartRoutine(parentInline());
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"child start", "child end", "inline after"}));
    trace.clear();
    host->StartRoutine(parentHandle());
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"child start", "child end", "handle after 2"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("broken routine");
    };
    auto nested = [&]() -> Routine {
        co_await bad();
        trace.push_back("never");
    };
    int ticks = 0;
    auto good = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    // The throw inside bad also ends nested, which was awaiting it, yet only one exception is
    // logged. The unrelated loop keeps ticking: 1 + 3 = 4.
    host->StartRoutine(nested());
    host->StartRoutine(good());
    Frames(3);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineTest, CustomWaitObjectsAreAskedWhetherToKeepWaiting) {
    struct Countdown {
        int left;
        // Starting from 2, the first question comes at the start (2 > 0), the next in frame 1 (1 >
        // 0), and in frame 2 the test 0 > 0 fails, so the wait ends there.
        bool KeepWaiting() { return left-- > 0; }
    };
    int frame = -1;
    auto r = [&]() -> Routine {
        co_await WaitFor(Countdown{2});
        frame = Time::FrameCount();
    };
    host->StartRoutine(r());
    Frames(3);
    EXPECT_EQ(frame, 2);
}

}  // namespace
