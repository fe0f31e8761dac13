/*
 * Checks the six process-wide events of ServicesEvents, and the GameEventsListener base that
 * subscribes a component to four of them. The event cases loop over one table that pairs each
 * source with the function raising it, so a rule is tested on each event in turn. Handlers append
 * to a list owned by the test body, and the assertions compare its order. The sources outlive a
 * test, so a case removes the handlers it added by hand, and the teardown counts what is left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Services/GameEventsListener.h"
#include "core/Services/ServicesEvents.h"
#include "engine/Fixture.h"
#include "engine/core/World.h"

namespace {

using Source = engine::EventSource<>;

struct GameEvent {
    const char* name;
    // A reference, so subscribing or counting through a row acts on the event itself.
    Source& source;
    void (*raise)();
};

const std::vector<GameEvent>& AllEvents() {
    // Built at the first call, which comes from a running test, so the rows do not depend on the
    // order in which globals are initialised.
    static const std::vector<GameEvent> all = {
        {"OnStartGame", ServicesEvents::OnStartGame, ServicesEvents::StartGame},
        {"OnVictory", ServicesEvents::OnVictory, ServicesEvents::Victory},
        {"OnDefeat", ServicesEvents::OnDefeat, ServicesEvents::Defeat},
        {"OnInit", ServicesEvents::OnInit, ServicesEvents::Init},
        {"OnDeInit", ServicesEvents::OnDeInit, ServicesEvents::DeInit},
        {"OnSceneLoaded", ServicesEvents::OnSceneLoaded, ServicesEvents::SceneLoaded},
    };
    return all;
}

struct Hearer {
    std::string name;
    // Not owned: the list lives in the test body and must be alive whenever the event is raised.
    std::vector<std::string>* heard;
    // Read by HearOnce alone, so cases that subscribe only Hear or Fail leave it null.
    Source* source = nullptr;

    void Hear() { heard->push_back(name); }
    void HearOnce() {
        heard->push_back(name);
        // Binds the same object and method afresh; removal goes by equality, so the delegate that
        // was added need not be kept.
        source->Remove(engine::Bind(this, &Hearer::HearOnce));
    }
    void Fail() {
        // Noted before the throw, so the list shows that the handler was reached.
        heard->push_back(name);
        throw std::runtime_error(name + " failed");
    }
};

using Heard = std::vector<std::string>;

class ServicesEventsTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        // The event lists are process-wide: once the world is gone, every case must have left
        // them as it found them (listeners unsubscribe when destroyed).
        EngineTest::TearDown();
        // Counted after the engine reset, because a listener may still be alive when a test body
        // ends, as "second" is in the creation order test.
        for (const GameEvent& e : AllEvents()) EXPECT_EQ(e.source.Count(), 0u) << e.name;
    }
};

TEST_F(ServicesEventsTest, RaisingWithoutHandlersDoesNothing) {
    for (const GameEvent& e : AllEvents()) EXPECT_NO_THROW(e.raise()) << e.name;
}

TEST_F(ServicesEventsTest, HandlerRemovingItselfMidRaise) {
    for (const GameEvent& e : AllEvents()) {
        Heard heard;
        // "once" is subscribed first, so it leaves the list while "other" is still to run in the
        // same raise.
        Hearer once{"once", &heard, &e.source}, other{"other", &heard, &e.source};
        e.source += engine::Bind(&once, &Hearer::HearOnce);
        e.source += engine::Bind(&other, &Hearer::Hear);
        e.raise();
        e.raise();
        // The first raise gives "once", "other" and the second only "other".
        EXPECT_EQ(heard, (Heard{"once", "other", "other"})) << e.name;
        e.source -= engine::Bind(&other, &Hearer::Hear);
    }
}

TEST_F(ServicesEventsTest, DuplicatesRunTwiceAndOneRemovalTakesTheLatest) {
    for (const GameEvent& e : AllEvents()) {
        Heard heard;
        Hearer a{"a", &heard}, b{"b", &heard}, stranger{"stranger", &heard};
        e.source += engine::Bind(&a, &Hearer::Hear);
        e.source += engine::Bind(&b, &Hearer::Hear);
        e.source += engine::Bind(&a, &Hearer::Hear);
        e.raise();
        EXPECT_EQ(heard, (Heard{"a", "b", "a"})) << e.name;

        heard.clear();
        e.source -= engine::Bind(&a, &Hearer::Hear);
        e.source -= engine::Bind(&stranger, &Hearer::Hear);  // never subscribed: no change
        e.raise();
        // From a, b, a the latest "a" was taken. Taking the earliest would have left b, a.
        EXPECT_EQ(heard, (Heard{"a", "b"})) << e.name;

        e.source -= engine::Bind(&a, &Hearer::Hear);
        e.source -= engine::Bind(&b, &Hearer::Hear);
    }
}

TEST_F(ServicesEventsTest, FailingHandlerStopsTheRaiseAndReachesTheRaiser) {
    for (const GameEvent& e : AllEvents()) {
        Heard heard;
        Hearer first{"first", &heard}, failing{"failing", &heard}, last{"last", &heard};
        e.source += engine::Bind(&first, &Hearer::Hear);
        e.source += engine::Bind(&failing, &Hearer::Fail);
        e.source += engine::Bind(&last, &Hearer::Hear);
        EXPECT_THROW(e.raise(), std::runtime_error) << e.name;
        // "last" is missing because the exception left the raise before its turn. The handlers
        // stay subscribed after a throw, so all three are removed below.
        EXPECT_EQ(heard, (Heard{"first", "failing"})) << e.name;
        e.source -= engine::Bind(&first, &Hearer::Hear);
        e.source -= engine::Bind(&failing, &Hearer::Fail);
        e.source -= engine::Bind(&last, &Hearer::Hear);
    }
}

class VictoryOnly : public engine::ComponentT<VictoryOnly, GameEventsListener> {
public:
    int victories = 0;

protected:
    void GameVictoryEvent() override { ++victories; }
};

// Writes "name:event" to a shared list for each of the four handlers.
class AllFour : public engine::ComponentT<AllFour, GameEventsListener> {
public:
    // Must be set before one of the four events is raised, since Note dereferences it.
    Heard* heard = nullptr;

protected:
    void GameInitEvent() override { Note("init"); }
    void GameDeInitEvent() override { Note("deinit"); }
    void GameVictoryEvent() override { Note("victory"); }
    void GameDefeatEvent() override { Note("defeat"); }

private:
    void Note(const char* what) { heard->push_back(Object().Name() + ":" + what); }
};

TEST_F(ServicesEventsTest, ListenerOverridingOneHandlerHasAllFourSubscriptions) {
    auto* listener = engine::CreateObject("listener")->AddComponent<VictoryOnly>();
    // Looks up the row by name; the single override must not reduce the subscriptions to one.
    for (const char* name : {"OnInit", "OnDeInit", "OnVictory", "OnDefeat"}) {
        for (const GameEvent& e : AllEvents()) {
            if (std::string(e.name) == name) {
                EXPECT_EQ(e.source.Count(), 1u) << name;
            }
        }
    }
    EXPECT_EQ(ServicesEvents::OnStartGame.Count(), 0u);
    EXPECT_EQ(ServicesEvents::OnSceneLoaded.Count(), 0u);

    // All six events are raised, yet only Victory may reach the counter.
    for (const GameEvent& e : AllEvents()) e.raise();
    EXPECT_EQ(listener->victories, 1);

    engine::Destroy(&listener->Object());
    // Destruction waits for the end of a frame, so the counts fall only after one has run.
    Frames(1);
    for (const GameEvent& e : AllEvents()) EXPECT_EQ(e.source.Count(), 0u) << e.name;
}

TEST_F(ServicesEventsTest, ListenersHearInCreationOrderUntilDestroyed) {
    Heard heard;
    AllFour* first;
    {
        engine::BuildScope scope;  // fields set before creation, as a scene builder does
        first = engine::CreateObject("first")->AddComponent<AllFour>();
        first->heard = &heard;
        engine::CreateObject("second")->AddComponent<AllFour>()->heard = &heard;
    }
    ServicesEvents::Init();
    ServicesEvents::Victory();
    // Grouped by event, then by creation: both listeners hear Init before Victory is raised.
    EXPECT_EQ(heard, (Heard{"first:init", "second:init", "first:victory", "second:victory"}));

    heard.clear();
    engine::Destroy(&first->Object());
    Frames(1);
    ServicesEvents::DeInit();
    ServicesEvents::Defeat();
    EXPECT_EQ(heard, (Heard{"second:deinit", "second:defeat"}));
}

}  // namespace
