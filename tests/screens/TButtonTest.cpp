/*
 * Checks when a button with a click delay acts. Taps go in as queued touches, reach the button
 * through the event system, and each resulting click adds its real time to `actions`. Later taps
 * during a delay add nothing, and hiding or disabling the button drops the pending click.
 */
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/Fixture.h"
#include "presentation/TButton.h"

namespace {

using Tarvo::UI::Components::TButton;

class TButtonTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A test may call SetUp again for each of its cases, so times from the case before must
        // go.
        actions.clear();
        engine::Screen::SetSize(400, 800);
        engine::SceneObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* o = engine::CreateUiObject("Button", &canvas->GetTransform());
        // The rectangle has to contain (200, 150), where Tap puts the finger.
        o->GetComponent<engine::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100});
        o->AddComponent<engine::Image>();
        button = o->AddComponent<TButton>();
        button->onClick += engine::Delegate<>::Make(this, 0, [this] { actions.push_back(engine::Time::RealtimeSinceStartup()); });
        engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        // The time scale is global, and the paused cases leave it at 0.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // A tap: down one frame, up the next; the real time of the release (the click).
    float Tap() {
        engine::Input::QueueTouch(0, engine::TouchPhase::Began, {200, 150});
        Frames(1);
        engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {200, 150});
        Frames(1);
        return engine::Time::RealtimeSinceStartup();
    }

    TButton* button = nullptr;
    std::vector<float> actions;
};

TEST_F(TButtonTest, ADelayedButtonActsOnceTheDelayAfterTheFirstTapWhateverTheTimeScale) {
    struct Case {
        const char* name;
        float delay;
        float timeScale;
        int actions;
    };
    const Case cases[] = {{"delayed, paused game", 0.3f, 0, 1},
                          {"delayed, running game", 0.3f, 1, 1},
                          {"no delay: a plain button", 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        engine::Time::SetTimeScale(c.timeScale);
        button->ClickDelayInS = c.delay;
        std::vector<float> taps;
        for (int i = 0; i < 3; ++i) {
            taps.push_back(Tap());
            // With the two frames inside Tap, releases are 4 frames apart: at 60 frames a second
            // the third comes about 0.13 s after the first, well within the 0.3 s delay.
            Frames(2);
        }
        if (c.delay <= 0) {
            EXPECT_EQ(actions.size(), 3u) << "each tap at once";
        }
        Frames(40);  // 0.67 s more
        ASSERT_EQ(actions.size(), static_cast<size_t>(c.actions));
        if (c.delay > 0) {
            EXPECT_GE(actions[0] - taps[0], c.delay - 1e-4f);
            // The click can come only on a frame, so it may be up to one frame late; the other
            // half frame is slack. For 0.3 s the limit is 0.325 s.
            EXPECT_LE(actions[0] - taps[0], c.delay + 1.5f / 60.0f);
            EXPECT_FALSE(button->ClickPending());
        }
        TearDown();
    }
}

TEST_F(TButtonTest, AButtonHiddenDuringItsDelayDoesNotActAndIsReadyWhenShownAgain) {
    button->ClickDelayInS = 0.3f;
    Tap();
    button->Object().SetActive(false);
    Frames(40);
    EXPECT_TRUE(actions.empty());
    button->Object().SetActive(true);
    Frames(1);
    Tap();
    Frames(40);
    // One action from two taps: the click pending when the button was hidden is dropped, not
    // postponed.
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(TButtonTest, AButtonMadeNonInteractableDuringItsDelayDoesNotAct) {
    button->ClickDelayInS = 0.3f;
    Tap();
    button->SetInteractable(false);
    // The button stays active, so its delay still runs; 40 frames are more than twice the 18 it
    // takes.
    Frames(40);
    EXPECT_TRUE(actions.empty());
    EXPECT_FALSE(button->ClickPending()) << "the delay ran out";
}

}  // namespace
