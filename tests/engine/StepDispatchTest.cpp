// The frame's step loops call only the components whose classes override a step; an override
// reached through any depth of base classes, or a copy, still gets every call it is owed.
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string> g_steps;

class Updates : public ComponentT<Updates> {
protected:
    void OnUpdate() override { g_steps.push_back(Object().Name() + ".update"); }
};

// Adds a late step on top of an inherited update.
class UpdatesAndLate : public ComponentT<UpdatesAndLate, Updates> {
protected:
    void OnLateUpdate() override { g_steps.push_back(Object().Name() + ".late"); }
};

// Overrides nothing itself: its base's steps are its own.
class Inherits : public ComponentT<Inherits, UpdatesAndLate> {};

class Physics : public ComponentT<Physics> {
protected:
    void OnPhysicsStep() override { g_steps.push_back(Object().Name() + ".physics"); }
};

class Nothing : public ComponentT<Nothing> {};

TEST_F(EngineTest, EachComponentGetsExactlyTheStepsItsClassOverrides) {
    g_steps.clear();
    CreateObject("a")->AddComponent<Updates>();
    CreateObject("b")->AddComponent<UpdatesAndLate>();
    CreateObject("c")->AddComponent<Inherits>();
    CreateObject("d")->AddComponent<Physics>();
    CreateObject("e")->AddComponent<Nothing>();
    SceneObject* original = CreateObject("f");
    original->AddComponent<Physics>();
    Instantiate(*original)->SetName("g");
    const long long steps = Time::PhysicsStepCount();
    Frames(1, 0.02);
    ASSERT_EQ(Time::PhysicsStepCount(), steps + 1);
    const std::vector<std::string> expected = {"d.physics", "f.physics", "g.physics", "a.update",
                                               "b.update",  "c.update",  "b.late",    "c.late"};
    EXPECT_EQ(g_steps, expected);
}

// Sleeps through late steps after each one until woken.
class Dozer : public ComponentT<Dozer> {
public:
    int lateSteps = 0;
    void Wake() { SetLateUpdateAsleep(false); }

protected:
    void OnLateUpdate() override {
        ++lateSteps;
        SetLateUpdateAsleep(true);
    }
};

TEST_F(EngineTest, AComponentAsleepForTheLateStepIsPassedByUntilWoken) {
    auto* dozer = CreateObject("dozer")->AddComponent<Dozer>();
    Frames(3);
    EXPECT_EQ(dozer->lateSteps, 1);
    dozer->Wake();
    Frames(2);
    EXPECT_EQ(dozer->lateSteps, 2);
    // Hidden while awake, it gets no step; shown again, it does.
    dozer->Wake();
    dozer->Object().SetActive(false);
    Frames(1);
    EXPECT_EQ(dozer->lateSteps, 2);
    dozer->Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(dozer->lateSteps, 3);
}

std::string Numbered(int i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'n');
    return name;
}

// Destroying most of a big crowd compacts the registry: the survivors keep their steps in their
// order, the destroyed get none, and components added afterwards join at the end.
TEST_F(EngineTest, StepsFollowTheSurvivorsWhenTheRegistryCompacts) {
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = CreateObject(Numbered(i));
        o->AddComponent<Nothing>();
        if (i % 10 == 0) o->AddComponent<UpdatesAndLate>();
        crowd.push_back(o);
    }
    Frames(1);
    for (int i = 0; i < 300; ++i)
        if (i % 30 != 0) Destroy(crowd[static_cast<size_t>(i)]);
    Frames(1);
    // Newcomers take the places the compaction freed.
    for (int i = 0; i < 300; ++i) CreateObject("idle")->AddComponent<Nothing>();
    CreateObject("late")->AddComponent<Updates>();
    g_steps.clear();
    Frames(1);
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i += 30) expected.push_back(Numbered(i) + ".update");
    expected.push_back("late.update");
    for (int i = 0; i < 300; i += 30) expected.push_back(Numbered(i) + ".late");
    EXPECT_EQ(g_steps, expected);
}

}  // namespace
