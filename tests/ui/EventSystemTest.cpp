/*
 * Checks how the event system finds what lies under a mouse or finger, and how presses become
 * clicks and button looks. A test queues input, runs frames so that it is handled, and then reads
 * click counters, hit lists or button states. The fixture builds one small scene of a panel with
 * two buttons, and the hit and gesture tables rebuild it for each row so that nothing carries
 * over. The order of queued input and frames matters, since events queued together are handled in
 * the same frame.
 */
#include <functional>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Asks the event system from its own per-frame step, which runs before the event system's
// because it was created first.
class OverProbe : public ComponentT<OverProbe> {
public:
    std::vector<bool> answers;  // one per frame in which the first touch began
    bool lastAnswer = false;

protected:
    // Does nothing while there is no event system or no touch. Only the first touch is asked
    // about, so a finger that lands while another is already down changes neither lastAnswer nor
    // answers.
    void OnUpdate() override {
        EventSystem* es = EventSystem::Current();
        if (!es || Input::TouchCount() == 0) return;
        const Touch t = Input::GetTouch(0);
        lastAnswer = es->IsPointerOverGameObject(t.fingerId);
        if (t.phase == TouchPhase::Began) answers.push_back(lastAnswer);
    }
};

class EventSystemTest : public UiTest {
public:
    void SetUp() override {
        // The base goes first, since Build creates scene objects.
        UiTest::SetUp();
        Build();
    }

    // A panel over the lower half of the screen, buttons A and B on it, and a decoration over
    // A's right half that the pointer passes through.
    void Build() {
        // Build overwrites the object pointers below, so a test that calls ResetEngine has to call
        // it again before it uses them.
        probe = CreateObject("probe")->AddComponent<OverProbe>();
        canvas = MakeCanvas();
        panel = Box(canvas, "panel", 0, 0, 1000, 1000);
        panel->AddComponent<Image>();
        // The panel sits at the origin, so positions on it are screen positions too: A covers 100
        // to 300 across and B 500 to 700, both from 100 to 200 in height.
        a = MakeButton("A", 100, 100, clicksA);
        b = MakeButton("B", 500, 100, clicksB);
        SceneObject* badge = Box(a, "badge", 100, 0, 100, 100);
        // Still drawn, but not hit, so a pointer at x = 250 reaches A beneath it.
        badge->AddComponent<Image>()->SetRaycastTarget(false);
        CreateObject("events")->AddComponent<EventSystem>();
        // Tables call Build once per row, so the counts must start from zero again.
        clicksA = clicksB = 0;
    }
    SceneObject* MakeButton(const std::string& name, float x, float y, int& counter) {
        SceneObject* o = Box(panel, name, x, y, 200, 100);
        o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        // The listener keeps a reference to the counter, which therefore has to outlive the
        // button. The fixture's own members do.
        button->onClick += Delegate<>::Make(o, 0, [&counter] { ++counter; });
        return o;
    }
    std::vector<std::string> NamesAt(Vec2 p) {
        std::vector<std::string> names;
        for (const UiRaycastHit& h : EventSystem::Current()->RaycastAll(p)) names.push_back(h.object->Name());
        return names;
    }

    OverProbe* probe = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    int clicksA = 0, clicksB = 0;

    static constexpr Vec2 kOnA{150, 150};
    // Inside A, and in the badge's range of 200 to 300.
    static constexpr Vec2 kOnBadge{250, 150};
    static constexpr Vec2 kOnB{600, 150};
    static constexpr Vec2 kOnPanel{50, 500};
    // Above the panel, which ends at a height of 1000.
    static constexpr Vec2 kOnNothing{50, 1500};
};

TEST_F(EventSystemTest, HitsAreTopmostFirstAndSkipWhatCannotBeHit) {
    struct Case {
        const char* name;
        // Applied after the scene is rebuilt; null leaves the scene as Build made it.
        std::function<void(EventSystemTest&)> change;
        Vec2 at;
        std::vector<std::string> expected;
    };
    // Makes a change that sets the main canvas's order and adds a second canvas whose image covers
    // 0 to 300, and so lies over A. The orders are captured by value because the change runs after
    // this call has returned.
    auto popup = [](int order, int mainOrder) {
        return [order, mainOrder](EventSystemTest& t) {
            t.canvas->GetComponent<Canvas>()->sortingOrder = mainOrder;
            SceneObject* top = t.MakeCanvas("popup canvas");
            top->GetComponent<Canvas>()->sortingOrder = order;
            Box(top, "popup", 0, 0, 300, 300)->AddComponent<Image>();
        };
    };
    // Hits are listed from the top down. The cover spans 450 to 550 and B starts at 500, so x =
    // 520 is on both and the later sibling comes first. A hidden, disabled or non-target B drops
    // out and leaves the panel. The popup is created last in both canvas rows, yet with orders 1
    // and 2 it comes after the panel.
    const Case cases[] = {
        {"a button over the panel", nullptr, kOnA, {"A", "panel"}},
        {"a decoration lets the pointer through", nullptr, kOnBadge, {"A", "panel"}},
        {"the panel alone", nullptr, kOnPanel, {"panel"}},
        {"nothing", nullptr, kOnNothing, {}},
        {"a later sibling covers an earlier one",
         [](EventSystemTest& t) { Box(t.panel, "cover", 450, 100, 100, 100)->AddComponent<Image>(); }, {520, 150},
         {"cover", "B", "panel"}},
        {"a hidden control", [](EventSystemTest& t) { t.b->SetActive(false); }, kOnB, {"panel"}},
        {"a disabled image", [](EventSystemTest& t) { t.b->GetComponent<Image>()->SetEnabled(false); }, kOnB,
         {"panel"}},
        {"an image that is not a raycast target",
         [](EventSystemTest& t) { t.b->GetComponent<Image>()->SetRaycastTarget(false); }, kOnB, {"panel"}},
        {"a canvas sorted higher comes first", popup(3, 0), kOnA, {"popup", "A", "panel"}},
        {"a canvas sorted lower comes last, whatever the creation order", popup(1, 2), kOnA,
         {"A", "panel", "popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already built a scene, and the row before may have changed it. Without the
        // reset its objects would turn up among the hits.
        ResetEngine();
        Build();
        if (c.change) c.change(*this);
        EXPECT_EQ(NamesAt(c.at), c.expected);
    }
}

TEST_F(EventSystemTest, PointerIsOverAControlWhenItsHoverTargetIsOne) {
    struct Case {
        Vec2 at;
        bool over;
    };
    // The plain panel counts as much as a button does, and the badge's point counts through A
    // beneath it.
    const Case cases[] = {{kOnA, true}, {kOnBadge, true}, {kOnPanel, true}, {kOnNothing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        Input::QueueMouseMove(c.at);
        Frames(1);
        EXPECT_EQ(EventSystem::Current()->IsPointerOverGameObject(), c.over);
    }
}

// A mouse gesture: press at one point, optionally do something, pass through points, release.
struct Gesture {
    const char* name;
    Vec2 down;
    // Visited in order, one frame each, with the button held. Not used when sameFrame is set.
    std::vector<Vec2> through;
    Vec2 up;
    // Runs once the frame with the press is over and before the pointer moves on. Not used when
    // sameFrame is set.
    std::function<void(EventSystemTest&)> whilePressed;
    int button = 0;
    // Press and release are both queued before a frame runs.
    bool sameFrame = false;
    int expectA = 0, expectB = 0;
};

TEST_F(EventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameLiveButton) {
    // The two ends of the gesture decide: leaving A and coming back still clicks, while a press on
    // the panel does not become a click by ending on A. What counts is A's condition at the
    // release, so hidden and shown again clicks once, but still hidden, non-interactable or with
    // its button disabled does not.
    const Gesture cases[] = {
        {"press and release on A", kOnA, {}, kOnA, nullptr, 0, false, 1, 0},
        {"on the decoration over A", kOnBadge, {}, kOnBadge, nullptr, 0, false, 1, 0},
        {"press and release in one frame", kOnA, {}, kOnA, nullptr, 0, true, 1, 0},
        {"out to B and back before the release", kOnA, {kOnB, kOnPanel}, kOnA, nullptr, 0, false, 1, 0},
        {"released over nothing", kOnA, {}, kOnNothing, nullptr, 0, false, 0, 0},
        {"released over the panel", kOnA, {}, kOnPanel, nullptr, 0, false, 0, 0},
        {"released over the other button", kOnA, {}, kOnB, nullptr, 0, false, 0, 0},
        {"pressed on the panel, released on A", kOnPanel, {}, kOnA, nullptr, 0, false, 0, 0},
        {"the secondary button", kOnA, {}, kOnA, nullptr, 1, false, 0, 0},
        {"the middle button", kOnA, {}, kOnA, nullptr, 2, false, 0, 0},
        {"A made non-interactable while pressed", kOnA, {}, kOnA,
         [](EventSystemTest& t) { t.a->GetComponent<Button>()->SetInteractable(false); }, 0, false, 0, 0},
        {"A hidden while pressed", kOnA, {}, kOnA, [](EventSystemTest& t) { t.a->SetActive(false); }, 0, false, 0, 0},
        {"A hidden and shown again while pressed", kOnA, {}, kOnA,
         [](EventSystemTest& t) {
             t.a->SetActive(false);
             t.a->SetActive(true);
         },
         0, false, 1, 0},
        {"A's button component disabled while pressed", kOnA, {}, kOnA,
         [](EventSystemTest& t) { t.a->GetComponent<Button>()->SetEnabled(false); }, 0, false, 0, 0},
    };
    for (const Gesture& g : cases) {
        SCOPED_TRACE(g.name);
        ResetEngine();
        Build();
        Input::QueueMouseMove(g.down);
        // The pointer gets a frame to arrive, so the press falls on a button that is already
        // hovered.
        Frames(1);
        Input::QueueMouseButton(g.button, true, g.down);
        if (!g.sameFrame) {
            Frames(1);
            if (g.whilePressed) g.whilePressed(*this);
            for (Vec2 p : g.through) {
                Input::QueueMouseMove(p);
                Frames(1);
            }
        }
        Input::QueueMouseButton(g.button, false, g.up);
        // One frame handles the release; the other would bring out a late or repeated click in the
        // counts.
        Frames(2);
        EXPECT_EQ(clicksA, g.expectA);
        EXPECT_EQ(clicksB, g.expectB);
    }
}

TEST_F(EventSystemTest, NonInteractableButtonNeverClicks) {
    a->GetComponent<Button>()->SetInteractable(false);
    for (int i = 0; i < 3; ++i) {
        MouseDown(kOnA);
        Frames(1);
        MouseUp(kOnA);
        Frames(1);
    }
    EXPECT_EQ(clicksA, 0);
    // The same gesture must now click, which shows that the silence above came from the button's
    // setting and not from badly aimed input.
    a->GetComponent<Button>()->SetInteractable(true);
    MouseDown(kOnA);
    Frames(1);
    MouseUp(kOnA);
    Frames(1);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ATouchIsJudgedInTheFrameItBeginsWhoeverAsksFirst) {
    // Finger 3 lands on A, finger 4 on empty screen; the probe runs before the event system.
    Input::QueueTouch(3, TouchPhase::Began, kOnA);
    Frames(1);
    ASSERT_EQ(probe->answers.size(), 1u);
    EXPECT_TRUE(probe->answers[0]);
    Input::QueueTouch(4, TouchPhase::Began, kOnNothing);
    Frames(1);
    // Each finger is judged by its own id: 3 still rests on A while 4 is on empty screen.
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject(4));

    // Sliding onto empty screen changes the hover target; a lifted finger is over nothing.
    Input::QueueTouch(3, TouchPhase::Moved, kOnNothing);
    Frames(1);
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject(3));
    Input::QueueTouch(3, TouchPhase::Moved, kOnA);
    // Queued behind the move back to A, so the return and the lift fall into one frame and the
    // release still finds the button it was pressed on.
    Input::QueueTouch(3, TouchPhase::Ended, kOnA);
    Input::QueueTouch(4, TouchPhase::Ended, kOnNothing);
    Frames(1);
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject(3));
    EXPECT_EQ(clicksA, 1);  // the press and the release were both on A

    // Finger 5 is recorded only if it is the first touch, so the two lifted fingers get a frame to
    // go.
    Frames(1);
    Input::QueueTouch(5, TouchPhase::Began, kOnNothing);
    Frames(1);
    // Two answers for three landings: finger 4 came down while finger 3 was still the first touch,
    // so the probe did not record it.
    ASSERT_EQ(probe->answers.size(), 2u);
    EXPECT_FALSE(probe->answers[1]);
}

TEST_F(EventSystemTest, TouchReleasedElsewhereDoesNotClick) {
    Input::QueueTouch(1, TouchPhase::Began, kOnA);
    Frames(1);
    // The finger enters B without having been pressed there, so the release on B must not click B,
    // and A has lost its click.
    Input::QueueTouch(1, TouchPhase::Moved, kOnB);
    Frames(1);
    Input::QueueTouch(1, TouchPhase::Ended, kOnB);
    Frames(2);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(EventSystemTest, ButtonLooksFollowHoverPressAndInteractable) {
    auto* image = a->GetComponent<Image>();
    auto* button = a->GetComponent<Button>();
    image->SetColor({1, 0, 0, 1});
    // A copy of the button's colours, so each step below can name the tint it expects.
    const ColorBlock looks = button->colors;
    struct Step {
        const char* name;
        std::function<void()> act;
        Selectable::State state;
        Color tint;
    };
    // Unlike the tables above, each step goes on from the one before, so their order matters. A
    // press keeps its look when dragged off, and a release over the panel returns to normal since
    // the pointer is no longer on A. Disabled wins over hover, and the last step highlights
    // without any new movement because the pointer still rests on A.
    const Step steps[] = {
        {"idle", [] {}, Selectable::State::Normal, looks.normal},
        {"hovered", [] { Input::QueueMouseMove(kOnA); }, Selectable::State::Highlighted, looks.highlighted},
        {"pressed", [] { MouseDown(kOnA); }, Selectable::State::Pressed, looks.pressed},
        {"held while dragged off", [] { Input::QueueMouseMove(kOnPanel); }, Selectable::State::Pressed, looks.pressed},
        {"released off it", [] { MouseUp(kOnPanel); }, Selectable::State::Normal, looks.normal},
        {"disabled", [button] { button->SetInteractable(false); }, Selectable::State::Disabled, looks.disabled},
        {"hovered while disabled", [] { Input::QueueMouseMove(kOnA); }, Selectable::State::Disabled, looks.disabled},
        {"enabled again under the pointer", [button] { button->SetInteractable(true); },
         Selectable::State::Highlighted, looks.highlighted},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        Frames(1);
        EXPECT_EQ(button->CurrentState(), s.state);
        EXPECT_EQ(image->Tint(), s.tint);
        EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 1}));  // the look never overwrites the colour
    }
}

TEST_F(EventSystemTest, ACopiedButtonStartsWithoutTheOriginalsListeners) {
    SceneObject* copy = Instantiate(*a, &panel->GetTransform());
    // Moves the copy 300 up from A's place, so a press at 150, 450 is on the copy and clear of A.
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({100, 400});
    int copyClicks = 0;
    copy->GetComponent<Button>()->onClick += Delegate<>::Make(copy, 0, [&] { ++copyClicks; });
    MouseDown({150, 450});
    Frames(1);
    MouseUp({150, 450});
    Frames(1);
    // A's listener counts into clicksA. Had it been copied along, the click on the copy would have
    // raised that counter too.
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(clicksA, 0);
}

}  // namespace
