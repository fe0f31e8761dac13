#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string> g_trace;

class Marker : public ComponentT<Marker> {
public:
    std::string tag;

protected:
    void OnCreate() override { g_trace.push_back(tag + " created"); }
    void OnStart() override { g_trace.push_back(tag + " started"); }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
        auto& sm = SceneManager::Get();
        for (const char* name : {"Boot", "Splash", "Services", "UI", "Level"}) {
            std::string n = name;
            sm.AddToBuild({n, [n](Scene&) { CreateObject(n)->AddComponent<Marker>()->tag = n; }});
        }
        sm.SceneLoaded.Add(Delegate<Scene*>::Make(this, 0, [](Scene* s) {
            g_trace.push_back("loaded " + s->Name());
        }));
        sm.SceneUnloaded.Add(Delegate<Scene*>::Make(this, 1, [](Scene*) {
            g_trace.push_back("unloaded");
        }));
    }
};

TEST_F(SceneTest, BootRunsTheHooksAroundTheFirstSceneBeforeAnyFirstFrameStep) {
    auto& sm = SceneManager::Get();
    sm.AddBeforeFirstScene([] { g_trace.push_back("before"); });
    sm.AddAfterFirstScene([&] {
        g_trace.push_back("after");
        sm.LoadScene(2);
        sm.LoadScene(3);
    });
    sm.Boot(0);
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{
                           "before", "Boot created", "loaded Boot", "after", "Services created",
                           "loaded Services", "UI created", "loaded UI", "Boot started",
                           "Services started", "UI started"}));
    EXPECT_EQ(sm.ActiveScene()->BuildIndex(), 0) << "the first scene is the active one";
    EXPECT_EQ(sm.LoadedSceneCount(), 3);
}

TEST_F(SceneTest, AsyncLoadAndUnloadCompleteOverLaterFrames) {
    auto& sm = SceneManager::Get();
    sm.Boot(0);
    auto load = sm.LoadSceneAsync(4);
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(sm.GetSceneByBuildIndex(4), nullptr);
    int frames = 0;
    while (!load->IsDone() && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "an asynchronous load is not done in the frame it starts";
    Scene* level = sm.GetSceneByBuildIndex(4);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(load->GetScene(), level);
    EXPECT_TRUE(sm.SetActiveScene(level));
    EXPECT_EQ(CreateObject("new")->GetScene(), level) << "new objects go to the active scene";

    Ref<SceneObject> root(level->Roots().front());
    auto unload = sm.UnloadSceneAsync(level);
    ASSERT_TRUE(unload);
    EXPECT_TRUE(root);
    Frames(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(root);
    EXPECT_EQ(sm.GetSceneByBuildIndex(4), nullptr);
    EXPECT_EQ(sm.ActiveScene()->BuildIndex(), 0);
    EXPECT_EQ(g_trace.back(), "unloaded");
}

TEST_F(SceneTest, BadIndicesAreRefusedWithAnError) {
    auto& sm = SceneManager::Get();
    EXPECT_EQ(sm.LoadScene(9), nullptr);
    EXPECT_EQ(sm.LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(sm.UnloadSceneAsync(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(sm.SceneCountInBuild(), 5);
}

}  // namespace
