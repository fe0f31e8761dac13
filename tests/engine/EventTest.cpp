/*
 * Tests the engine's Event without running an engine: order, duplicates, changes made during a
 * raise, exceptions, and which handlers count as equal. Handlers write to one list shared by the
 * tests, so each test clears it before the raises it checks. The first test replays a table of
 * steps against a single Event; the others cover what a table of Listener methods can't express or
 * single out one rule.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/events/Event.h"

using engine::Bind;
using engine::Event;

namespace {

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    Event<>* ev = nullptr;
    void Hear() { g_calls.push_back(name); }
    void HearOnce() {
        g_calls.push_back(name + " once");
        ev->Remove(Bind(this, &Listener::HearOnce));
    }
    void AddAnother() {
        g_calls.push_back(name + " adds");
        ev->Add(Bind(this, &Listener::Hear));
    }
    void RemoveOther() {
        g_calls.push_back(name + " removes");
        ev->Remove(Bind(other, &Listener::Hear));
    }
    void Fail() { throw std::runtime_error("handler failed"); }
    // Declared last so that {"a", &ev} fills name and ev and leaves this null. It must be set
    // before RemoveOther runs.
    Listener* other = nullptr;
};

struct Base {
    virtual ~Base() = default;
    virtual void Handle() { g_calls.push_back("base"); }
};
struct Derived : Base {
    void Handle() override { g_calls.push_back("derived"); }
};

void FreeHandler() { g_calls.push_back("free"); }

// A Raise step has null for who and method, since the replay loop reads them only for Add and
// Remove.
struct Step {
    enum Op { Add, Remove, Raise } op;
    Listener* who;
    void (Listener::*method)();
};

TEST(EventTest, HandlerListSemantics) {
    Event<> ev;
    Listener a{"a", &ev}, b{"b", &ev};
    a.other = &b;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // The expected list covers all raises of a case together. In the mid-raise adding case, the
    // first raise notes "a adds" and appends Hear, which does not run yet; AddAnother is then
    // removed, so the second raise notes just "a". In the last case the second raise runs
    // RemoveOther again, and removing the absent handler changes nothing.
    const std::vector<Case> cases = {
        {"no handler", {{Step::Raise, nullptr, nullptr}}, {}},
        {"order of subscription",
         {{Step::Add, &b, &Listener::Hear}, {Step::Add, &a, &Listener::Hear}, {Step::Raise, nullptr, nullptr}},
         {"b", "a"}},
        {"duplicates run twice, one removal takes one",
         {{Step::Add, &a, &Listener::Hear},
          {Step::Add, &a, &Listener::Hear},
          {Step::Raise, nullptr, nullptr},
          {Step::Remove, &a, &Listener::Hear},
          {Step::Raise, nullptr, nullptr}},
         {"a", "a", "a"}},
        {"equal needs the same object and operation",
         {{Step::Add, &a, &Listener::Hear}, {Step::Remove, &b, &Listener::Hear},
          {Step::Remove, &a, &Listener::HearOnce}, {Step::Raise, nullptr, nullptr}},
         {"a"}},
        {"removing itself mid-raise keeps the others of that raise",
         {{Step::Add, &a, &Listener::HearOnce}, {Step::Add, &b, &Listener::Hear},
          {Step::Raise, nullptr, nullptr}, {Step::Raise, nullptr, nullptr}},
         {"a once", "b", "b"}},
        {"a handler added mid-raise runs from the next raise",
         {{Step::Add, &a, &Listener::AddAnother}, {Step::Raise, nullptr, nullptr},
          {Step::Remove, &a, &Listener::AddAnother}, {Step::Raise, nullptr, nullptr}},
         {"a adds", "a"}},
        {"a handler removed by another mid-raise still runs in that raise, not the next",
         {{Step::Add, &a, &Listener::RemoveOther}, {Step::Add, &b, &Listener::Hear},
          {Step::Raise, nullptr, nullptr}, {Step::Raise, nullptr, nullptr}},
         {"a removes", "b", "a removes"}},
    };
    for (const Case& c : cases) {
        // The cases share one Event, and some end with handlers still subscribed, so both lists
        // start empty each time.
        ev.Clear();
        g_calls.clear();
        for (const Step& s : c.steps) {
            if (s.op == Step::Add) ev.Add(Bind(s.who, s.method));
            else if (s.op == Step::Remove) ev.Remove(Bind(s.who, s.method));
            else ev.Raise();
        }
        EXPECT_EQ(g_calls, c.expected) << c.name;
    }
}

TEST(EventTest, RemovalTakesTheMostRecentEqualHandler) {
    Event<> ev;
    Listener a{"a", &ev}, b{"b", &ev};
    ev += Bind(&a, &Listener::Hear);
    ev += Bind(&b, &Listener::Hear);
    ev += Bind(&a, &Listener::Hear);
    ev -= Bind(&a, &Listener::Hear);
    g_calls.clear();
    ev.Raise();
    // Removing the latest of a, b, a leaves a, b; removing the earliest would leave b, a.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
}

TEST(EventTest, ThrowingHandlerStopsTheRaiseAndReachesTheRaiser) {
    Event<> ev;
    Listener a{"a", &ev}, b{"b", &ev};
    ev.Add(Bind(&a, &Listener::Fail));
    ev.Add(Bind(&b, &Listener::Hear));
    g_calls.clear();
    EXPECT_THROW(ev.Raise(), std::runtime_error);
    // Fail notes nothing itself, so an empty list means that b never ran.
    EXPECT_TRUE(g_calls.empty());
}

TEST(EventTest, VirtualOperationsDispatchAndFreeFunctionsCompareByAddress) {
    Event<> ev;
    Derived d;
    // Bound through the base type and the base method, yet the derived override must run, as with
    // a direct virtual call.
    Base* asBase = &d;
    ev.Add(Bind(asBase, &Base::Handle));
    ev.Add(&FreeHandler);
    g_calls.clear();
    ev.Raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"derived", "free"}));
    ev.Remove(&FreeHandler);
    ev.Remove(Bind(asBase, &Base::Handle));
    EXPECT_TRUE(ev.Empty());

    Event<int> withArg;
    int got = 0;
    // The lambda stores its argument in got by reference, so finding 7 there shows that Raise
    // passed the value on.
    withArg.Add(engine::Delegate<int>::Make(&got, 0, [&](int v) { got = v; }));
    withArg.Raise(7);
    EXPECT_EQ(got, 7);
}

}  // namespace
