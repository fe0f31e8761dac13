/*
 * Checks a wait counted in frames, a wait counted in physics steps, and the slot through which
 * Services hands out the game service. A Waiter starts a routine on its first frame and notes the
 * frame count before and after its wait; FramesWaited builds one, steps the engine and returns the
 * difference. The slot test follows a GameService from creation to destruction.
 */
#include <gtest/gtest.h>

#include "core/Services/Services.h"
#include "core/Startup/WaitForUpdates.h"
#include "engine/Fixture.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "services/GameService.h"

namespace {

// Waits with the wait of its kind once its first frame comes, and notes the frame it ended in.
template <class W>
class Waiter : public engine::ComponentT<Waiter<W>> {
public:
    int frames = 0;
    int startedAt = -1;
    // Stays -1 until the wait is over, which is what FramesWaited polls for.
    int endedAt = -1;

protected:
    void OnStart() override { this->StartRoutine(Wait()); }

private:
    engine::Routine Wait() {
        startedAt = engine::Time::FrameCount();
        // Reads frames when the routine runs, so the field must be set before the first frame.
        co_await engine::WaitFor(W(frames));
        endedAt = engine::Time::FrameCount();
    }
};

class WaitsTest : public enginetest::EngineTest {
protected:
    // A frame time a float holds exactly, so that "n frames of time" is exactly n frames.
    static constexpr double kFrame = 1.0 / 64.0;

    template <class W>
    int FramesWaited(int frames) {
        engine::Time::SetFixedDeltaTime(static_cast<float>(kFrame));  // one physics step a frame
        Waiter<W>* w;
        {
            engine::BuildScope scope;
            w = engine::CreateObject("waiter")->AddComponent<Waiter<W>>();
            w->frames = frames;
        }
        // Gives up after 20 frames, so a wait that never ends fails the comparison instead of
        // hanging the test.
        for (int i = 0; i < 20 && w->endedAt < 0; ++i) Frames(1, kFrame);
        return w->endedAt - w->startedAt;
    }
};

TEST_F(WaitsTest, WaitForUpdatesWaitsItsFramesInTime) {
    for (int frames : {0, 1, 3}) {
        // The fixture resets once per test, so each length needs its own reset to drop the
        // previous waiter.
        engine::ResetEngine();
        EXPECT_EQ(FramesWaited<WaitForUpdates>(frames), frames) << frames << " frames";
    }
}

TEST_F(WaitsTest, WaitForFixedUpdatesWaitsItsPhysicsStepsInTime) {
    for (int frames : {0, 1, 3}) {
        engine::ResetEngine();
        EXPECT_EQ(FramesWaited<WaitForFixedUpdates>(frames), frames) << frames << " steps";
    }
}

TEST_F(WaitsTest, ZeroFramesFinishAtTheFirstTest) {
    WaitForUpdates updates(0);
    WaitForFixedUpdates steps(0);
    EXPECT_FALSE(updates.KeepWaiting());
    EXPECT_FALSE(steps.KeepWaiting());
}

class SlotsTest : public enginetest::EngineTest {};

TEST_F(SlotsTest, SlotIsSeenAtOnceAndEmptiesWhenItsServiceIsGone) {
    EXPECT_EQ(Services::Game(), nullptr);
    engine::SceneObject* holder = engine::CreateObject("GameService");
    auto* game = holder->AddComponent<GameService>();
    // No frame has run yet: the slot is filled inside AddComponent.
    EXPECT_EQ(Services::Game(), static_cast<IGameService*>(game));
    EXPECT_EQ(GameService::Instance.Get(), Services::Game());

    engine::Destroy(holder);
    Frames(1);
    EXPECT_EQ(Services::Game(), nullptr);
}

}  // namespace
