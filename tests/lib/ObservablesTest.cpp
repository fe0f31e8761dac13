/*
 * Checks observable values, lists and modified floats by subscribing handlers that record text and
 * comparing the whole recorded sequence, so a missing, extra or misordered event fails a test.
 * Where one operation raises two kinds of event, updated comes first. Writing an equal value,
 * storing silently or installing a modifier raises nothing. The modified float is read at explicit
 * times, which lets the tests probe the start and stop of a modifier without a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/resources/Curve.h"
#include "lib/Observables/Observable.h"
#include "lib/Observables/ObservableList.h"
#include "lib/Observables/ObservableModifiedFloat.h"

using Tarvo::Utils::Observable;
using Tarvo::Utils::ObservableList;
using Tarvo::Utils::ObservableModifiedFloat;

namespace {

// Every announcement in the order it came, as text.
struct Trace {
    std::vector<std::string> lines;
    // Numbers the delegates made from this object. Make receives it beside `this`, so two handlers
    // of one Trace still differ in that pair.
    int handlers = 0;
    // The delegate keeps pointers to this Trace and to the name, not copies. The tests therefore
    // declare the Trace before the observable, so it is destroyed after it, and pass string
    // literals as names.
    template <class... A>
    auto Handler(const char* name) {
        return engine::Delegate<A...>::Make(this, handlers++, [this, name](A... args) {
                                                // The fold appends the arguments left to right, so
                                                // changed called with 2 and 1 is recorded as
                                                // "changed 2 1".
                                                std::string line = name;
                                                ((line += " " + Text(args)), ...);
                                                lines.push_back(line);
                                            });
    }
    static std::string Text(const std::string& s) { return s; }
    static std::string Text(int v) { return std::to_string(v); }
    // NaN needs its own branch because converting it to int is undefined. Other values lose their
    // fraction, so 4.0 is recorded as 4.
    static std::string Text(float v) { return std::isnan(v) ? "nan" : std::to_string(static_cast<int>(v)); }
    static std::string Text(const std::shared_ptr<int>& p) { return p ? std::to_string(*p) : "none"; }
    // Records the size at the moment of the event, not the elements. A null list prints [0], the
    // same as an empty one.
    static std::string Text(const std::shared_ptr<std::vector<int>>& l) {
        return "[" + std::to_string(l ? l->size() : 0) + "]";
    }
};

TEST(ObservableTest, AnnouncesRealChangesUpdatedBeforeChanged) {
    Trace trace;
    Observable<int> value(1);
    value.OnUpdatedEvent += trace.Handler<int>("updated");
    value.OnChangedEvent += trace.Handler<int, int>("changed");
    value.SetValue(1);  // the value it already holds
    value.SetValue(2);
    value.SetValue(2);
    value.SetSilent(7);
    value.SetValue(7);  // equal to the silently stored value
    value.SetValue(3);
    // changed carries the new value, then the old one. The last old value is 7, which shows that
    // the silent write was stored although it raised nothing.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"updated 2", "changed 2 1", "updated 3", "changed 3 7"}));
    EXPECT_EQ(static_cast<int>(value), 3);
}

TEST(ObservableTest, AbsentValuesAndNaN) {
    Trace trace;
    Observable<std::shared_ptr<int>> ref;
    ref.OnUpdatedEvent += trace.Handler<std::shared_ptr<int>>("updated");
    ref.OnChangedEvent += trace.Handler<std::shared_ptr<int>, std::shared_ptr<int>>("changed");
    ref.SetValue(nullptr);  // absent to absent
    auto five = std::make_shared<int>(5);
    ref.SetValue(five);
    ref.SetValue(five);
    ref.SetValue(nullptr);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"updated 5", "changed 5 none", "updated none", "changed none 5"}));

    // NaN written twice is one change, not two.
    Trace floats;
    Observable<float> f(0);
    f.OnUpdatedEvent += floats.Handler<float>("updated");
    f.SetValue(NAN);
    // NaN compares unequal to itself, so a plain == test would treat this write as another change.
    f.SetValue(NAN);
    EXPECT_EQ(floats.lines, (std::vector<std::string>{"updated nan"}));
}

TEST(ObservableListTest, EventsOfEachChange) {
    Trace trace;
    auto inner = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    ObservableList<int> list(inner);
    list.OnAddedEvent += trace.Handler<int>("added");
    list.OnRemovedEvent += trace.Handler<int>("removed");
    list.OnUpdatedEvent += trace.Handler<std::shared_ptr<std::vector<int>>>("updated");

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The steps share one list and must run in this order. Its contents go {1, 2}, {1, 2, 3}, {1,
    // 3}, {3}, {4, 3}, {4, 3, 5, 6}, {4, 8, 5, 6} and then empty, which is why clear reports 4, 8,
    // 5, 6. The sizes in the updated lines are those after the change.
    const std::vector<Step> steps = {
        {"add: updated, then added", [&] { list.Add(3); }, {"updated [3]", "added 3"}},
        {"remove of a missing element", [&] { EXPECT_FALSE(list.Remove(9)); }, {}},
        {"remove", [&] { EXPECT_TRUE(list.Remove(2)); }, {"updated [2]", "removed 2"}},
        {"remove at", [&] { list.RemoveAt(0); }, {"updated [1]", "removed 1"}},
        {"insert: no added", [&] { list.Insert(0, 4); }, {"updated [2]"}},
        {"add range: one updated, no added", [&] { list.AddRange(std::vector<int>{5, 6}); }, {"updated [4]"}},
        {"replace by index is silent", [&] { list.Set(1, 8); }, {}},
        {"clear: removed per element in order, no updated", [&] { list.Clear(); },
         {"removed 4", "removed 8", "removed 5", "removed 6"}},
        {"the very list again is no change", [&] { list.SetValue(inner); }, {}},
        {"an equal copy is a change", [&] { list.SetValue(std::make_shared<std::vector<int>>(*inner)); },
         {"updated [0]"}},
    };
    for (const Step& step : steps) {
        trace.lines.clear();
        step.act();
        EXPECT_EQ(trace.lines, step.expected) << step.name;
    }
    // It wrapped the given list itself, not a copy, until another list replaced it.
    EXPECT_TRUE(inner->empty());
    EXPECT_NE(list.Value(), inner);
}

TEST(ObservableListTest, ReadsForwardAndBadIndicesThrowWithoutChange) {
    ObservableList<std::string> list;
    list.AddRange(std::vector<std::string>{"a", "bb", "c"});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("c"), 2);
    EXPECT_TRUE(list.Contains("bb"));
    EXPECT_FALSE(list.IsReadOnly());
    EXPECT_EQ(list.Find([](const std::string& s) { return s.size() == 2; }), "bb");
    EXPECT_EQ(list.Find([](const std::string& s) { return s.empty(); }), "");
    // Three elements from offset 1 fill slots 1 to 3 and leave slot 0 alone; from offset 2 they
    // would need five slots, so that copy throws.
    std::vector<std::string> out(4);
    list.CopyTo(out, 1);
    EXPECT_EQ(out, (std::vector<std::string>{"", "a", "bb", "c"}));
    EXPECT_THROW(list.CopyTo(out, 2), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(list.Insert(-1, "x"), std::out_of_range);
    EXPECT_EQ(list.Count(), 3);
    // A list set to none reads as empty and starts afresh on the next change.
    list.SetValue(nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.Add("d");
    EXPECT_EQ(list.Get(0), "d");
}

TEST(ObservableModifiedFloatTest, ModifiersApplyUntilTheyStop) {
    ObservableModifiedFloat f(10);
    EXPECT_FLOAT_EQ(f.ValueAt(0), 10);  // the neutral modifier never applies
    struct Case {
        const char* name;
        // A pointer to member lets both installers run the same checks. They take the value, the
        // duration and the start time, so 3 and 100 stop at 103.
        void (ObservableModifiedFloat::*install)(float, float, float);
        float value, during;
    };
    for (const Case& c : {Case{"multiply", &ObservableModifiedFloat::MultiplyModifier, 2, 20},
                          Case{"increment", &ObservableModifiedFloat::IncrementModifier, 5, 15}}) {
        (f.*c.install)(c.value, 3, 100);
        EXPECT_FLOAT_EQ(f.ValueAt(100), c.during) << c.name;
        EXPECT_FLOAT_EQ(f.ValueAt(102.9f), c.during) << c.name;
        EXPECT_FLOAT_EQ(f.ValueAt(103), 10) << c.name << ": over at its stop time";
    }
    // A new modifier replaces the old one: they never stack.
    f.MultiplyModifier(2, 3, 0);
    f.IncrementModifier(1, 3, 0);
    EXPECT_FLOAT_EQ(f.ValueAt(1), 11);
}

TEST(ObservableModifiedFloatTest, CurvedMultiplierAtItsEnds) {
    ObservableModifiedFloat f(10);
    // Curve 0 at the start, 1 at the end: from the plain value to three times it.
    f.CurvedMultiplyModifier(3, 2, engine::AnimationCurve::Linear(0, 0, 1, 1), 50);
    // The modifier still belongs to f, so this pointer is good just until another one is
    // installed.
    auto* curved = dynamic_cast<Tarvo::Utils::FloatCurvedMultiplier*>(f.modifier.get());
    ASSERT_NE(curved, nullptr);
    EXPECT_FLOAT_EQ(f.ValueAt(50), 10);
    EXPECT_FLOAT_EQ(curved->t, 0);
    // The amount the curve scales: 10 × 3 − 10 = 20. Half way, at 51, the curve gives 0.5 and the
    // reading is 10 + 0.5 × 20 = 20.
    EXPECT_FLOAT_EQ(curved->mod, 20);
    EXPECT_FLOAT_EQ(f.ValueAt(51), 20);
    EXPECT_NEAR(f.ValueAt(51.999f), 30, 0.02f);
    EXPECT_FLOAT_EQ(f.ValueAt(52), 10);  // stopped: the plain value again

    // A curved multiplier of no length reads as ended, never as a division by zero.
    Tarvo::Utils::FloatCurvedMultiplier zero(3, 0, engine::AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(zero.SampleAt(10, 0), 30);
}

TEST(ObservableModifiedFloatTest, DefaultValueAnnouncesItsOwnChangesOnly) {
    Trace trace;
    ObservableModifiedFloat f(10);
    f.OnUpdatedEvent += trace.Handler<float>("updated");
    f.MultiplyModifier(2, 5, 0);  // no event for a modifier
    f.SetDefaultValue(10);
    f.SetDefaultValue(4);        // announced with the default, not the modified reading
    f.SetDefaultValue(NAN);      // refused: it stays 4
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"updated 4"}));
    EXPECT_FLOAT_EQ(f.DefaultValue(), 4);
    // The modifier outlives the change of default: 4 × 2 = 8.
    EXPECT_FLOAT_EQ(f.ValueAt(1), 8);
}

}  // namespace
