#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "presentation/TransitionController.h"
#include "services/SceneService.h"
#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

// What a switch announces, in the order it happens, with the state seen at each point.
struct Announcements {
    std::vector<std::string> seen;

    // The replaceable scenes loaded now, as "[4,5]". Appended piece by piece: GCC 12 misreads
    // "[" + text as an overlapping copy.
    static std::string Loaded() {
        std::string s = "[";
        for (engine::Scene* scene : engine::SceneManager::Get().LoadedScenes()) {
            if (scene->BuildIndex() != EngineConstants::SPLASH_LEVEL_INDEX &&
                scene->BuildIndex() < EngineConstants::START_LEVEL_INDEX)
                continue;
            if (s.size() > 1) s += ',';
            s += std::to_string(scene->BuildIndex());
        }
        s += ']';
        return s;
    }
    static std::string Cover() {
        const ITransitionController* t = Services::UI()->Transition();
        const auto* c = dynamic_cast<const TransitionController*>(t);
        return c && c->ImageEnabled() ? " covered " + std::to_string(c->Alpha()).substr(0, 3) : " clear";
    }
    void Note(const std::string& what) {
        const engine::Scene* active = engine::SceneManager::Get().ActiveScene();
        seen.push_back(what + " " + Loaded() + " active " + std::to_string(active ? active->BuildIndex() : -1) +
                       " index " + std::to_string(Services::Scene()->BuildIndex()) + Cover());
    }
    void DeInit() { Note("DeInit"); }
    void SceneLoaded() { Note("SceneLoaded"); }
    void Init() { Note("Init"); }
    // The scene is gone by then: its pointer is not to be read.
    void Unloaded(engine::Scene*) { Note("unloaded"); }

    Announcements() {
        ServicesEvents::OnDeInit += engine::Bind(this, &Announcements::DeInit);
        ServicesEvents::OnSceneLoaded += engine::Bind(this, &Announcements::SceneLoaded);
        ServicesEvents::OnInit += engine::Bind(this, &Announcements::Init);
        engine::SceneManager::Get().SceneUnloaded += engine::Bind(this, &Announcements::Unloaded);
    }
    ~Announcements() {
        ServicesEvents::OnDeInit -= engine::Bind(this, &Announcements::DeInit);
        ServicesEvents::OnSceneLoaded -= engine::Bind(this, &Announcements::SceneLoaded);
        ServicesEvents::OnInit -= engine::Bind(this, &Announcements::Init);
        engine::SceneManager::Get().SceneUnloaded -= engine::Bind(this, &Announcements::Unloaded);
    }
};

class SceneServiceTest : public ServicesTest {
protected:
    // The services and UI scenes of the game, with three level scenes, opened in `first`: no
    // start-up component, so that the test alone drives the switches.
    static SceneService* Open(int first) {
        RegisterGame(3);
        engine::SceneManager::Get().Boot(first);
        return dynamic_cast<SceneService*>(Services::Scene());
    }
    // Runs frames while a switch is under way.
    static int FramesOfSwitch(const SceneService* scenes) { return FramesUntil([scenes] { return !scenes->IsSwitching(); }); }
};

TEST_F(SceneServiceTest, SwitchAnnouncesInItsOrderBehindTheCover) {
    SceneService* scenes = Open(EngineConstants::SPLASH_LEVEL_INDEX);
    Frames(1);
    Announcements a;
    scenes->LoadSceneCoroutine(5, true);
    FramesOfSwitch(scenes);
    const std::vector<std::string> expected = {
        "DeInit [1] active 1 index 1 covered 1.0",
        "unloaded [] active 2 index 1 covered 1.0",
        "SceneLoaded [5] active 5 index 5 covered 1.0",
        "Init [5] active 5 index 5 covered 1.0",
    };
    EXPECT_EQ(a.seen, expected);
    EXPECT_EQ(Announcements::Cover(), " clear");
    EXPECT_EQ(scenes->BuildIndex(), 5);
}

TEST_F(SceneServiceTest, LoadsOfEveryKindEndWhereTheyShould) {
    struct Case {
        const char* name;
        int first;            // the scene the run opens in
        int load;             // then loaded
        bool init;
        int index;            // BuildIndex afterwards
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"init false sets no level up", 4, 6, false, 6, {"DeInit", "unloaded", "SceneLoaded"}},
        {"init true sets the level up", 4, 6, true, 6, {"DeInit", "unloaded", "SceneLoaded", "Init"}},
        {"an index past the build is skipped", 4, 9, true, -1, {"DeInit", "unloaded"}},
        {"a negative index is skipped", 4, -2, true, -1, {"DeInit", "unloaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        log.entries.clear();
        SceneService* scenes = Open(c.first);
        Frames(1);
        Announcements a;
        scenes->LoadSceneCoroutine(c.load, c.init);
        FramesOfSwitch(scenes);
        std::vector<std::string> kinds;
        for (const std::string& s : a.seen) kinds.push_back(s.substr(0, s.find(' ')));
        EXPECT_EQ(kinds, c.events);
        EXPECT_EQ(scenes->BuildIndex(), c.index);
        EXPECT_EQ(Announcements::Cover(), " clear");
        EXPECT_EQ(Logged(engine::LogType::Error, ""), 0) << LogText();
    }
}

TEST_F(SceneServiceTest, FirstLoadOfARunUnloadsNothing) {
    // The start-up component's splash is the first switch of a run.
    Announcements a;
    SceneService* scenes = Open(EngineConstants::BOOTSTRAP_LEVEL_INDEX);
    EXPECT_EQ(scenes->BuildIndex(), -1);
    FramesUntil([scenes] { return scenes->BuildIndex() == 1 && !scenes->IsSwitching(); });
    std::vector<std::string> kinds;
    for (const std::string& s : a.seen) kinds.push_back(s.substr(0, s.find(' ')));
    EXPECT_EQ(kinds, (std::vector<std::string>{"DeInit", "SceneLoaded"}));
}

TEST_F(SceneServiceTest, RestartGoesThroughMinusOneAndReloadsTheSameScene) {
    SceneService* scenes = Open(EngineConstants::START_LEVEL_INDEX + 1);
    Frames(1);
    // A run begun in a level scene takes that scene as the current one.
    ASSERT_EQ(scenes->BuildIndex(), 5);
    engine::SceneObject* before = engine::SceneManager::Get().GetSceneByBuildIndex(5)->Roots().front();
    engine::Ref<engine::SceneObject> old(before);

    std::vector<int> indices;
    scenes->LoadSceneCoroutine(scenes->BuildIndex(), true);
    FramesUntil([&] {
        if (indices.empty() || indices.back() != scenes->BuildIndex()) indices.push_back(scenes->BuildIndex());
        return !scenes->IsSwitching();
    });
    EXPECT_EQ(indices, (std::vector<int>{5, -1, 5}));
    EXPECT_FALSE(old);  // a fresh copy of the scene, not the old one kept
    EXPECT_NE(engine::SceneManager::Get().GetSceneByBuildIndex(5), nullptr);
}

TEST_F(SceneServiceTest, RunBegunInALevelSceneAnnouncesItOnce) {
    Announcements a;
    SceneService* scenes = Open(EngineConstants::START_LEVEL_INDEX + 2);
    Frames(3);
    EXPECT_EQ(scenes->BuildIndex(), 6);
    int loads = 0;
    for (const std::string& s : a.seen) loads += s.rfind("SceneLoaded", 0) == 0;
    EXPECT_EQ(loads, 1);
}

TEST_F(SceneServiceTest, SecondSwitchWhileOneRunsIsRefused) {
    SceneService* scenes = Open(EngineConstants::START_LEVEL_INDEX);
    Frames(1);
    Announcements a;
    scenes->LoadSceneCoroutine(5, true);
    Frames(3);
    scenes->LoadSceneCoroutine(6, true);  // the double tap
    FramesOfSwitch(scenes);
    EXPECT_EQ(scenes->BuildIndex(), 5);
    EXPECT_EQ(a.seen.size(), 4u);
    EXPECT_EQ(Logged(engine::LogType::Warning, "the switch to scene 6 is refused"), 1) << LogText();

    // Once it has ended the next one goes through.
    scenes->LoadSceneCoroutine(6, true);
    FramesOfSwitch(scenes);
    EXPECT_EQ(scenes->BuildIndex(), 6);
}

TEST_F(SceneServiceTest, SwitchThatDiesWithItsOwnerDoesNotBlockTheNext) {
    SceneService* scenes = Open(EngineConstants::START_LEVEL_INDEX);
    Frames(1);
    class Owner : public engine::ComponentT<Owner> {};
    engine::SceneObject* holder = engine::CreateObject("Holder");
    holder->AddComponent<Owner>()->StartRoutine(scenes->LoadScene(5, true));
    Frames(2);
    ASSERT_TRUE(scenes->IsSwitching());
    engine::Destroy(holder);
    // The engine ends it at its next step, once the cover it waits on is done.
    EXPECT_LE(FramesOfSwitch(scenes), 20);
    EXPECT_EQ(scenes->BuildIndex(), 4);

    scenes->LoadSceneCoroutine(6, true);
    FramesOfSwitch(scenes);
    EXPECT_EQ(scenes->BuildIndex(), 6);
}

TEST_F(SceneServiceTest, WithoutATransitionTheSwitchRunsWithNoFades) {
    SceneService* scenes = Open(EngineConstants::START_LEVEL_INDEX);
    Frames(1);
    engine::Destroy(&dynamic_cast<TransitionController*>(Services::UI()->Transition())->Object());
    Frames(1);
    ASSERT_EQ(Services::UI()->Transition(), nullptr);
    scenes->LoadSceneCoroutine(5, true);
    // Only the unload and the load's frames remain.
    EXPECT_LE(FramesOfSwitch(scenes), 4);
    EXPECT_EQ(scenes->BuildIndex(), 5);
}

}  // namespace
