/*
 * Queues touches and mouse moves, runs the input service frame by frame and compares the events it
 * raises with exact lists. The fixture swaps the static hook that tells whether a pointer is over
 * a control, so a strip of the screen counts as controls without any user interface. Its handlers
 * write down each event with the pressed state read at that moment, which pins the order of state
 * changes and callbacks as well as the points. Input has to be queued before the frame that should
 * read it. The last test keeps the real hook and plays a board with a canvas over it.
 */
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/Fixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace playtest {
namespace {

using engine::Input;
using engine::TouchPhase;

// Controls cover the right part of the screen, beyond this x.
constexpr float kControlsFrom = 800;
// Starts from the mouse position and replaces it when a listed touch carries this id, so an id
// without a touch is judged by the mouse. The comparison is strict: a pointer at x 900 is over the
// controls, one at exactly 800 is not.
bool OverRightControls(int pointerId) {
    Vec2 p(Input::MousePosition());
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (Input::GetTouch(i).fingerId == pointerId) p = Input::GetTouch(i).position;
    return p.x > kControlsFrom;
}

// The service on its own, with every event it raises written down frame by frame.
class InputServiceTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputService::IsPointerOverControl = &OverRightControls;
    }
    // The hook is static and outlives the fixture. If the stub stayed in place, the board test at
    // the end would no longer ask the event system.
    void TearDown() override {
        InputService::IsPointerOverControl = &InputService::AskEventSystem;
        EngineTest::TearDown();
    }

    // The handlers are added before the service runs its first frame, so no event is missed. They
    // write through Note, which reads the service member, so that member has to be set before an
    // event can arrive.
    InputService* Start() {
        service = engine::CreateObject("Input")->AddComponent<InputService>();
        service->OnPressed() += engine::Delegate<Vec2>::Make(this, 0, [this](Vec2 p) { Note("pressed", p); });
        service->OnHold() += engine::Delegate<Vec2>::Make(this, 1, [this](Vec2 p) { Note("hold", p); });
        service->OnReleased() += engine::Delegate<Vec2>::Make(this, 2, [this](Vec2 p) { Note("released", p); });
        return service;
    }
    // The cast drops fractions, so expected strings hold whole pixels. The suffix is read inside
    // the callback and shows the state during the event, which can differ from the state after the
    // frame.
    void Note(const char* what, Vec2 p) {
        events.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)) + (service->IsPressed() ? " (pressed)" : ""));
    }
    // One frame; the events it raised, and whether the service reads pressed after it.
    std::vector<std::string> Frame() {
        // Events from frames run directly through Frames are still in the list, so it is emptied
        // first and the result covers this one frame.
        events.clear();
        Frames(1);
        return events;
    }

    InputService* service = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A touch is still listed in the frame that reads its Ended phase, so that frame holds at 160,230.
// The release follows one frame later, at 0,0 because no touch is left to give a point. The last
// row checks that it is not raised twice.
TEST_F(InputServiceTest, ATapPressesHoldsEveryFrameTheTouchIsListedAndReleasesAtZero) {
    Start();
    Frames(1);  // enabled on its first frame
    struct Step {
        TouchPhase phase;
        Vec2 at;
        bool queue;
        Events expected;
        bool pressedAfter;
    };
    // While OnPressed and OnHold of the first frame run the service does not read pressed yet;
    // while OnReleased runs it still does.
    const Step steps[] = {
        {TouchPhase::Began, {100, 200}, true, {"pressed 100,200", "hold 100,200"}, true},
        {TouchPhase::Moved, {150, 220}, true, {"hold 150,220 (pressed)"}, true},
        {TouchPhase::Stationary, {}, false, {"hold 150,220 (pressed)"}, true},
        {TouchPhase::Ended, {160, 230}, true, {"hold 160,230 (pressed)"}, true},
        {TouchPhase::Stationary, {}, false, {"released 0,0 (pressed)"}, false},
        {TouchPhase::Stationary, {}, false, {}, false},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        // Rows that queue nothing leave their phase and point unused; the third row holds at
        // 150,220 because the finger rests where the second row moved it.
        if (s.queue) Input::QueueTouch(0, s.phase, s.at);
        EXPECT_EQ(Frame(), s.expected);
        EXPECT_EQ(service->IsPressed(), s.pressedAfter);
    }
    EXPECT_EQ(service->Point(), Vec2(0, 0));
}

// The landing passes unseen in both cases, once before the service exists and once while it is
// switched off. Later moves of that finger must not be taken for a landing.
TEST_F(InputServiceTest, AFingerAlreadyDownNeverPressesUntilLiftedAndPutDownAgain) {
    struct Case {
        const char* name;
        bool createAfterTouch;  // else: created first, switched off while the finger lands
    };
    for (const Case c : {Case{"service started under a finger", true}, Case{"input enabled under a finger", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, closed by the TearDown at the end of the loop. The test
        // framework also calls both around the whole test, so they have to bear repeated calls.
        SetUp();
        if (!c.createAfterTouch) {
            Start();
            Frames(1);
            service->SetEnabled(false);
        }
        Input::QueueTouch(0, TouchPhase::Began, {100, 100});
        Frames(1);
        if (c.createAfterTouch) Start();
        service->SetEnabled(true);
        for (int i = 0; i < 5; ++i) {
            Input::QueueTouch(0, TouchPhase::Moved, {100.0f + static_cast<float>(i), 100});
            EXPECT_TRUE(Frame().empty());
            EXPECT_FALSE(service->IsPressed());
        }
        Input::QueueTouch(0, TouchPhase::Ended, {110, 100});
        // One frame still lists the ended touch and the next has none, so the new finger starts
        // from an idle service.
        Frames(2);
        Input::QueueTouch(1, TouchPhase::Began, {300, 300});
        EXPECT_EQ(Frame(), (Events{"pressed 300,300", "hold 300,300"}));
        TearDown();
    }
}

TEST_F(InputServiceTest, TheFirstFingerStartsThePressWhichLastsWhileAnyFingerIsDown) {
    Start();
    Frames(1);
    Input::QueueTouch(0, TouchPhase::Began, {100, 100});
    EXPECT_EQ(Frame(), (Events{"pressed 100,100", "hold 100,100"}));
    Input::QueueTouch(1, TouchPhase::Began, {500, 500});
    EXPECT_EQ(Frame(), (Events{"hold 100,100 (pressed)"})) << "the point stays with the first touch";
    Input::QueueTouch(0, TouchPhase::Ended, {120, 100});
    EXPECT_EQ(Frame(), (Events{"hold 120,100 (pressed)"}));
    // Finger 0 was still listed in the frame before, as ended at 120,100. With it gone, finger 1
    // gives the point and the press goes on without a release between them.
    EXPECT_EQ(Frame(), (Events{"hold 500,500 (pressed)"})) << "the second finger is listed first now";
    Input::QueueTouch(1, TouchPhase::Moved, {520, 500});
    EXPECT_EQ(Frame(), (Events{"hold 520,500 (pressed)"}));
    Input::QueueTouch(1, TouchPhase::Ended, {520, 500});
    Frames(1);
    EXPECT_EQ(Frame(), (Events{"released 0,0 (pressed)"}));

    // A first finger on a control keeps the service idle, even when a second lands off it.
    Input::QueueTouch(2, TouchPhase::Began, {900, 100});
    EXPECT_TRUE(Frame().empty());
    // Both fingers are now left of the controls, at x 100 and 200, yet nothing is raised: the
    // answer taken when the first finger landed stands until it is lifted.
    Input::QueueTouch(2, TouchPhase::Moved, {100, 100});
    Input::QueueTouch(3, TouchPhase::Began, {200, 200});
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(service->IsPressed());
}

// Unlike a finger that landed while the service was off, this one was already being followed, so
// switching on again raises a new press for it. No release is raised for the part that was cut
// short.
TEST_F(InputServiceTest, SwitchingOffMidPressEndsItSilentlyAndOnAgainContinuesIt) {
    Start();
    Frames(1);
    Input::QueueTouch(0, TouchPhase::Began, {100, 100});
    Frames(2);
    ASSERT_TRUE(service->IsPressed());
    service->SetEnabled(false);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(service->IsPressed());
    EXPECT_TRUE(Frame().empty());
    service->SetEnabled(true);
    EXPECT_EQ(Frame(), (Events{"pressed 100,100", "hold 100,100"})) << "the same finger, followed on";
    EXPECT_TRUE(service->IsPressed());
}

TEST_F(InputServiceTest, TheMouseReadingAsksEveryFrameAndReleasesWhereThePointerIs) {
    Start();
    Frames(1);
    Input::QueueMouseButton(0, true, {100, 100});
    EXPECT_EQ(Frame(), (Events{"pressed 100,100", "hold 100,100"}));
    Input::QueueMouseMove({200, 300});
    EXPECT_EQ(Frame(), (Events{"hold 200,300 (pressed)"}));
    // The button stays down throughout. A touch is judged where it lands, but the mouse is judged
    // each frame, so crossing x 800 ends the press and coming back starts another.
    Input::QueueMouseMove({900, 300});
    EXPECT_EQ(Frame(), (Events{"released 900,300 (pressed)"})) << "held over a control, the press is over";
    Input::QueueMouseMove({300, 300});
    EXPECT_EQ(Frame(), (Events{"pressed 300,300", "hold 300,300"})) << "and back off it, pressed again";
    Input::QueueMouseButton(0, false, {250, 350});
    EXPECT_EQ(Frame(), (Events{"released 250,350 (pressed)"}));
    EXPECT_EQ(service->Point(), Vec2(250, 350));
    EXPECT_FALSE(Input::TouchSupported()) << "no touch came: the desktop's reading";
}

// The real user interface: a button bar along the bottom of the screen, over the board.
TEST_F(PlayTest, AFingerThatLandsOnAControlNeverReachesTheBoard) {
    Play(boardtest::Shape({{1, 4, 1}}, {{0, 0}}, {{2, 0}}));
    engine::SceneObject* canvas = engine::CreateUiObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* bar = engine::CreateUiObject("Bar", &canvas->GetTransform());
    // The bar reaches up to y 400, so the landing point at y 200 is on it and the block's point,
    // asserted to be higher, is not.
    bar->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 400}, {0, 0});
    bar->AddComponent<engine::Image>();
    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    Block* main = At({0, 0});
    Frames(3);
    const Vec2 onBlock = Screen(main->Position());
    ASSERT_GT(onBlock.y, 400) << "the block is above the bar";

    Input::QueueTouch(0, TouchPhase::Began, {onBlock.x, 200});
    for (int i = 1; i <= 10; ++i) {
        // Ten equal steps end exactly on the block: for a block at y 900 they are 70 pixels each,
        // from 270 to 900.
        Input::QueueTouch(0, TouchPhase::Moved, {onBlock.x, 200 + (onBlock.y - 200) * static_cast<float>(i) / 10});
        Frames(1);
        EXPECT_FALSE(input->IsPressed()) << "frame " << i;
        EXPECT_FALSE(main->IsDrag);
    }
    Frames(5);
    EXPECT_FALSE(main->IsDrag) << "not even resting on the block";
    Input::QueueTouch(0, TouchPhase::Ended, onBlock);
    Frames(2);

    Input::QueueTouch(1, TouchPhase::Began, onBlock);
    Frames(1);
    EXPECT_TRUE(input->IsPressed());
    EXPECT_TRUE(main->IsDrag) << "a finger put down on the block itself picks it";
}

}  // namespace
}  // namespace playtest
