/*
 * Steps frames through the fades of the screen cover and reads the image's alpha and enabled flag
 * along the way. Show only returns a routine, so the tests start it on a runner component;
 * Transition starts by itself and chains cover, callback and uncover. Fades run on real time, so a
 * duration turns into a frame count through the frame length alone. Rounds within a test share one
 * controller and image, and each has to leave them clear and disabled for the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/TransitionController.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

class TransitionControllerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::BuildScope scope;
        engine::SceneObject* canvas = engine::CreateUiObject("Transition");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* cover = engine::CreateUiObject("Image", &canvas->GetTransform());
        image = cover->AddComponent<engine::Image>();
        // Four different channels, with an alpha that is neither 0 nor 1, let the tests tell that
        // the controller changes alpha and leaves the colour alone.
        image->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
        transition = canvas->AddComponent<TransitionController>();
        transition->TransitionImage = image;
    }
    // Starts the routine on a runner object and counts the frames of `dt` until it has ended.
    int FramesOf(engine::Routine routine, double dt = 1 / 60.0) {
        auto* runner = engine::CreateObject("Runner")->AddComponent<FakeRunner>();
        engine::RoutineHandle h = runner->StartRoutine(std::move(routine));
        int n = 0;
        // The limit ends the loop for a routine that never finishes; the count of 600 then fails
        // the caller's check.
        for (; h.IsRunning() && n < 600; ++n) Frames(1, dt);
        return n;
    }
    class FakeRunner : public engine::ComponentT<FakeRunner> {};

    engine::Image* image = nullptr;
    TransitionController* transition = nullptr;
};

TEST_F(TransitionControllerTest, StartsIdleKeepingTheImageColour) {
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(image->GetColor().a, 0.0f);
    EXPECT_EQ(image->GetColor().r, 0.2f);
    EXPECT_EQ(image->GetColor().b, 0.6f);
}

TEST_F(TransitionControllerTest, FadesFollowRealTimeWhateverTheTimeScale) {
    struct Case {
        float timeScale;
        double frameTime;
        int frames;  // until the cover routine has ended
    };
    // A quarter second at 60 frames per second is 15 frames, the end one frame later; the float
    // sum of 15 steps of 1/15 may land just under 1 and take one more.
    const std::vector<Case> cases = {{1, 1 / 60.0, 16}, {0, 1 / 60.0, 16}, {0.25f, 1 / 60.0, 16}, {1, 1 / 30.0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", frame " + std::to_string(c.frameTime));
        // At scale 0 a fade on scaled time would never move, and the loop below would stop at its
        // limit of 100.
        engine::Time::SetTimeScale(c.timeScale);
        auto* runner = engine::CreateObject("Runner")->AddComponent<FakeRunner>();
        engine::RoutineHandle h = runner->StartRoutine(transition->Show(true, 0.25f));
        // The first step of the fade happens in the frame it starts.
        EXPECT_TRUE(image->Enabled());
        int frames = 0;
        float last = image->GetColor().a;
        while (h.IsRunning() && frames < 100) {
            Frames(1, c.frameTime);
            ++frames;
            EXPECT_GE(image->GetColor().a, last);
            last = image->GetColor().a;
        }
        EXPECT_NEAR(frames, c.frames, 1);
        // At 30 frames per second a quarter second is 7.5 frames, so the last step passes the end;
        // alpha must still be exactly 1.
        EXPECT_EQ(image->GetColor().a, 1.0f);
        EXPECT_TRUE(image->Enabled());
        EXPECT_EQ(image->GetColor().g, 0.4f);

        // And back: the image ends disabled and clear.
        EXPECT_NEAR(FramesOf(transition->Show(false, 0.25f), c.frameTime), c.frames, 1);
        EXPECT_EQ(image->GetColor().a, 0.0f);
        EXPECT_FALSE(image->Enabled());
    }
}

TEST_F(TransitionControllerTest, UncoveringAnIdleScreenFadesFromZeroToZeroAndStaysDisabled) {
    Frames(1);
    auto* runner = engine::CreateObject("Runner")->AddComponent<FakeRunner>();
    engine::RoutineHandle h = runner->StartRoutine(transition->Show(false, 0.25f));
    while (h.IsRunning()) {
        // Checked in each frame because a brief flash of the cover would not show in the end
        // state.
        EXPECT_FALSE(image->Enabled());
        EXPECT_EQ(image->GetColor().a, 0.0f);
        Frames(1);
    }
    EXPECT_FALSE(image->Enabled());
}

TEST_F(TransitionControllerTest, TransitionCoversCallsBackWhenCoveredAndUncovers) {
    for (bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "with an empty callback");
        std::vector<float> alphaAtCallback;
        // Left empty in the first round: calling an empty std::function throws, so Transition has
        // to test it first.
        std::function<void()> callback;
        if (withCallback) callback = [&] { alphaAtCallback.push_back(image->GetColor().a); };
        transition->Transition(callback, 0.25f);
        EXPECT_TRUE(image->Enabled());
        float peak = 0;
        // The condition doubles as the sampler: it runs before each frame and once more after the
        // last, so no frame's alpha is missed.
        int frames = FramesUntil([&] {
            peak = std::max(peak, image->GetColor().a);
            return !image->Enabled();
        });
        EXPECT_EQ(peak, 1.0f);
        // Two fades of 16 frames each, with room for one frame of rounding in each.
        EXPECT_NEAR(frames, 32, 2);
        EXPECT_EQ(image->GetColor().a, 0.0f);
        EXPECT_EQ(alphaAtCallback, withCallback ? std::vector<float>{1.0f} : std::vector<float>{});
    }
}

TEST_F(TransitionControllerTest, FadeStartedOverAnotherContinuesFromTheCurrentAlpha) {
    auto* runner = engine::CreateObject("Runner")->AddComponent<FakeRunner>();
    runner->StartRoutine(transition->Show(true, 0.25f));
    Frames(6);
    const float reached = image->GetColor().a;
    // Six of the fifteen steps leave alpha somewhere near 0.4, far enough from both ends to tell a
    // continued fade from one restarted at 0 or 1.
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.7f);
    // Both now write every frame; the uncover starts from where the cover had got to.
    runner->StartRoutine(transition->Show(false, 0.25f));
    EXPECT_LE(image->GetColor().a, reached);
    EXPECT_GT(image->GetColor().a, 0.0f);
}

TEST_F(TransitionControllerTest, ZeroOrBadDurationIsACutNotADivisionByZero) {
    // NaN is false in every ordered comparison, so a check such as duration <= 0 would let it
    // through to the division.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        EXPECT_EQ(FramesOf(transition->Show(true, duration)), 1);
        EXPECT_EQ(image->GetColor().a, 1.0f);
        EXPECT_EQ(FramesOf(transition->Show(false, duration)), 1);
        EXPECT_EQ(image->GetColor().a, 0.0f);
        EXPECT_FALSE(image->Enabled());
    }
}

}  // namespace
