/*
 * Scene loading and unloading are followed here through a shared text trace that marker components
 * and the scene manager's events append to. The fixture registers five scenes, each building one
 * object, and a scene's build index is its place in that order. Tests then boot scene 0, load
 * others at once or over several frames, and compare the trace, the lookups and the active scene.
 * One test registers a sixth, large scene to check that unloading is spread over frames.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Shared by every test in this file, so SetUp empties it before anything is recorded.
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
            // The tag is set only after AddComponent returns, yet the trace expects "Boot created"
            // with its name. OnCreate must therefore run after the scene's builder has finished;
            // were it called inside AddComponent, the tag would still be empty.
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
    // Loading inside this hook creates Services and UI at once, but their OnStart calls wait for
    // the first frame. That is why all three "started" lines come last, in load order.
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
    // The limit of 10 frames makes a load that never finishes fail the test instead of hanging it.
    while (!load->IsDone() && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "an asynchronous load is not done in the frame it starts";
    Scene* level = sm.GetSceneByBuildIndex(4);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(load->GetScene(), level);
    // Made active so that the later unload also has to hand that role back: the last checks expect
    // Boot, index 0, to be active again.
    EXPECT_TRUE(sm.SetActiveScene(level));
    EXPECT_EQ(CreateObject("new")->GetScene(), level) << "new objects go to the active scene";

    // The Ref turns false once its object is destroyed, which shows that asking for the unload
    // destroys nothing until a frame runs.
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

// Counts its own teardown, and sees whether its parent outlived it.
class Piece : public ComponentT<Piece> {
public:
    // The counts are static because they are read after the components themselves are gone. They
    // are reset just before the unload, so that only its teardown is counted.
    static inline int destroyed = 0;
    static inline int orphans = 0;

protected:
    void OnDestroy() override {
        ++destroyed;
        // The link to the parent may still be set when the parent is already dead; that case
        // counts as an orphan.
        if (GetTransform().Parent() && !GetTransform().Parent()->Object().IsAlive()) ++orphans;
    }
};

TEST_F(SceneTest, ABigSceneUnloadsAShareAFrameAndIsGoneOnlyAtTheEnd) {
    auto& sm = SceneManager::Get();
    constexpr size_t budget = SceneManager::UNLOAD_OBJECTS_PER_FRAME;
    // A root far past one frame's share, each child with a grandchild, and a small root after it.
    constexpr int children = static_cast<int>(budget * 5 / 4);
    sm.AddToBuild({"Big", [](Scene&) {
                       SceneObject* board = CreateObject("Board");
                       board->AddComponent<Piece>();
                       for (int i = 0; i < children; ++i) {
                           SceneObject* child = CreateObject("Child", &board->GetTransform());
                           child->AddComponent<Piece>();
                           CreateObject("Grandchild", &child->GetTransform())->AddComponent<Piece>();
                       }
                       CreateObject("Last")->AddComponent<Piece>();
                   }});
    // Every child brings a grandchild, and the two roots add 2. With a budget of 100, for example,
    // there would be 125 children and 252 objects, which takes 3 frames.
    const size_t total = 2 * children + 2;
    sm.Boot(0);
    // Index 5, since SetUp has already registered scenes 0 to 4.
    Scene* big = sm.LoadScene(5);
    ASSERT_NE(big, nullptr);
    sm.SetActiveScene(big);
    Frames(1);
    Piece::destroyed = 0;
    Piece::orphans = 0;
    g_trace.clear();

    auto unload = sm.UnloadSceneAsync(big);
    ASSERT_TRUE(unload);
    std::vector<size_t> gone;  // objects torn down by the end of each frame
    while (!unload->IsDone() && gone.size() < 20) {
        Frames(1);
        // Running totals, not per-frame counts; the loop below subtracts the entry before to get
        // each frame's share.
        gone.push_back(static_cast<size_t>(Piece::destroyed));
        if (!unload->IsDone()) {
            EXPECT_EQ(sm.GetSceneByBuildIndex(5), nullptr) << "the scene counts as unloaded from its first share";
            EXPECT_NE(CreateObject("new")->GetScene(), big) << "nothing new lands in a scene on its way out";
            EXPECT_TRUE(g_trace.empty()) << "unloaded is told once the scene is gone";
        }
    }
    ASSERT_TRUE(unload->IsDone());
    // Division rounded up: every frame but the last has to use its whole budget, or the unload
    // would take more frames than this.
    EXPECT_EQ(gone.size(), (total + budget - 1) / budget);
    for (size_t i = 0; i < gone.size(); ++i)
        EXPECT_LE(gone[i] - (i ? gone[i - 1] : 0), budget) << "frame " << i;
    EXPECT_EQ(Piece::destroyed, static_cast<int>(total));
    EXPECT_EQ(Piece::orphans, 0) << "a parent goes after its children";
    EXPECT_EQ(g_trace, std::vector<std::string>{"unloaded"});
    // The scene is gone by now, so its old pointer is only compared and must not be followed.
    for (const auto& scene : World::Get().Scenes()) EXPECT_NE(scene.get(), big);
}

TEST_F(SceneTest, BadIndicesAreRefusedWithAnError) {
    auto& sm = SceneManager::Get();
    // Valid indices run from 0 to 4, so 9 and -1 fall outside at either end. Three calls return
    // null but only two errors are logged.
    EXPECT_EQ(sm.LoadScene(9), nullptr);
    EXPECT_EQ(sm.LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(sm.UnloadSceneAsync(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(sm.SceneCountInBuild(), 5);
}

}  // namespace
