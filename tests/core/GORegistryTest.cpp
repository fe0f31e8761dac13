/*
 * Covers a registry that keeps components by class in one of three forms: a collection searched by
 * object, a collection searched by key, and a singleton. The registry is static, so the fixture
 * empties it before and after each test by calling the scene-unload handler directly. Tests
 * register empty marker components, then check lookups, counts and the exact log lines.
 * Destruction is deferred, so they run a frame before checking that an object is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GORegistry/GORegistry.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/Fixture.h"

using Tarvo::Utils::GORegistry;

namespace {

// Two classes without behaviour, so that entries of different types can be registered side by
// side.
class Marker : public engine::ComponentT<Marker> {};
class Other : public engine::ComponentT<Other> {};

class GORegistryTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Two empty scenes, loaded by their index in this list, 0 and 1.
        engine::SceneManager::Get().SetBuildList({{"A", [](engine::Scene&) {}}, {"B", [](engine::Scene&) {}}});
        GORegistry::Init();
        GORegistry::Init();  // twice: still one clearing per unload
        GORegistry::SceneUnloaded(nullptr);
        // Switched on after the emptying above, because tests compare the logged lines in full.
        GORegistry::DebugLog = true;
    }
    void TearDown() override {
        GORegistry::DebugLog = false;
        GORegistry::SceneUnloaded(nullptr);
        EngineTest::TearDown();
    }
    Marker* NewMarker(const char* name) { return engine::CreateObject(name)->AddComponent<Marker>(); }
    std::vector<std::string> Logged() const { return log.Of(engine::LogType::Log); }
};

TEST_F(GORegistryTest, CollectionKeepsOneEntryPerObjectAndLogsEveryAdd) {
    Marker* a = NewMarker("a");
    auto& markers = GORegistry::Get<Marker>();
    markers.Add(a);
    markers.Add(a);
    EXPECT_EQ(markers.Count(), 1);
    EXPECT_EQ(markers.Find(&a->Object()), a);
    // Removing an object that was not registered writes no line. The log therefore holds two adds,
    // both with count 1 since the second is a duplicate, and one removal with count 0.
    markers.Remove(NewMarker("never registered"));
    markers.Remove(a);
    EXPECT_EQ(markers.Find(&a->Object()), nullptr);
    const std::string name = engine::TypeName(typeid(Marker));
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Log: 1 " + name + " registered", "Log: 1 " + name + " registered",
                                                  "Log: 0 " + name + " deregistered"}));

    // ClearAndDestroy takes the registered objects with it; Clear only forgets them.
    Marker* b = NewMarker("b");
    // A Ref turns false once its object is destroyed, which makes it usable after the frame, when
    // a raw pointer would dangle.
    engine::Ref<Marker> kept(NewMarker("kept"));
    markers.Add(b);
    markers.ClearAndDestroy();
    markers.Add(kept.Get());
    markers.Clear();
    // Still valid here: ClearAndDestroy only schedules the destruction, and the frame below
    // carries it out.
    engine::Ref<Marker> bRef(b);
    engine::FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(kept);
    EXPECT_EQ(markers.Count(), 0);
}

TEST_F(GORegistryTest, HashCollectionKeepsTheFirstForAKey) {
    Marker* a = NewMarker("a");
    Marker* b = NewMarker("b");
    auto& byName = GORegistry::GetByHash<Marker>();
    byName.Add("slot", a);
    // The key is taken, so b is dropped and a stays.
    byName.Add("slot", b);
    EXPECT_EQ(byName.Count(), 1);
    EXPECT_EQ(byName.Find("slot"), a);
    byName.Remove("missing");
    byName.Remove("slot");
    EXPECT_EQ(byName.Find("slot"), nullptr);
    // "deregistered" contains "registered" too, so two adds and one real removal make 3. Removing
    // "missing" writes nothing.
    EXPECT_EQ(log.CountContaining(engine::LogType::Log, "registered"), 3);
}

TEST_F(GORegistryTest, DestroyedEntriesReadAsAbsentAndFreeTheirKey) {
    Marker* a = NewMarker("a");
    auto& markers = GORegistry::Get<Marker>();
    markers.Add(a);
    // Both components sit on one object, so a single Destroy tests the two collections at once.
    GORegistry::GetByHash<Other>().Add("x", a->Object().AddComponent<Other>());
    engine::Destroy(&a->Object());
    engine::FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(markers.Count(), 0);
    EXPECT_EQ(GORegistry::GetByHash<Other>().Find("x"), nullptr);
    Other* later = engine::CreateObject("later")->AddComponent<Other>();
    // The first entry for a key normally wins, but a destroyed one no longer holds it, so the
    // newcomer gets the place.
    GORegistry::GetByHash<Other>().Add("x", later);
    EXPECT_EQ(GORegistry::GetByHash<Other>().Find("x"), later);
}

TEST_F(GORegistryTest, SingletonSetDestroysThePreviousOwnerAndWritesTheEngineLog) {
    Marker* first = NewMarker("first");
    Marker* second = NewMarker("second");
    auto& single = GORegistry::Singleton<Marker>();
    single.Set(first);
    single.Set(first);  // the one it holds: kept, not destroyed
    // Gives a wrongly scheduled destruction the chance to happen before the object is checked.
    engine::FrameLoop::RunFrame(1.0 / 60);
    ASSERT_TRUE(first->IsAlive());
    engine::Ref<Marker> firstRef(first);
    // Replacing the owner destroys the first object, not just its entry. The repeated Set above
    // wrote no line, so the log shows one registration, one clearing and one more registration.
    single.Set(second);
    EXPECT_EQ(single.Instance(), second);
    engine::FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FALSE(firstRef);
    const std::string name = engine::TypeName(typeid(Marker));
    // "registered" goes to the engine log as it stands; "cleared" through the game's logger.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"singleton " + name + " registered",
                                                  "Log: singleton " + name + " cleared",
                                                  "singleton " + name + " registered"}));
}

TEST_F(GORegistryTest, EverySceneUnloadEmptiesTheRegistry) {
    auto& sm = engine::SceneManager::Get();
    engine::Scene* a = sm.LoadScene(0);
    // A second scene stays loaded when the first is unloaded below.
    sm.LoadScene(1);
    GORegistry::Get<Marker>().Add(NewMarker("m"));
    GORegistry::GetByHash<Other>().Add("o", engine::CreateObject("o")->AddComponent<Other>());
    EXPECT_EQ(GORegistry::Print(),
              "Tarvo::Utils::GORegistry: " + engine::TypeName(typeid(Marker)) + " " + engine::TypeName(typeid(Other)));
    log.entries.clear();
    sm.UnloadScene(a);
    EXPECT_EQ(GORegistry::Get<Marker>().Count(), 0);
    EXPECT_EQ(GORegistry::GetByHash<Other>().Count(), 0);
    // The leading 2 counts the registered classes. Each line is expected once, although SetUp
    // calls Init twice: a doubled subscription must not clear twice.
    EXPECT_EQ(log.CountContaining(engine::LogType::Log, "2 Tarvo::Utils::GORegistry: "), 1);
    EXPECT_EQ(log.CountContaining(engine::LogType::Log, "  cleared"), 1);
}

TEST_F(GORegistryTest, AskingForASecondKindIsReportedAndServedApart) {
    Marker* a = NewMarker("a");
    GORegistry::Get<Marker>().Add(a);
    // Marker is already kept as a collection. The singleton request is logged as an error but
    // still gets an object of its own, so the collection keeps its entry and the class is counted
    // once.
    GORegistry::Singleton<Marker>().Set(NewMarker("b"));
    EXPECT_EQ(log.CountContaining(engine::LogType::Error, "already registered as another kind"), 1);
    EXPECT_EQ(GORegistry::Get<Marker>().Find(&a->Object()), a);
    EXPECT_EQ(GORegistry::ClassCount(), 1);
}

}  // namespace
