/*
 * Builds scenes from the build list and tears them down, either at once or through Tick. LoadScene
 * and UnloadScene finish within the call; the async forms queue an operation in pending_, which
 * moves on only when Tick runs. Every load goes through Build, and SceneLoaded is raised only if
 * that returned a scene. World owns the scenes, so lookups read its list afresh instead of keeping
 * one here.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
std::unique_ptr<SceneManager>& Instance() {
    static std::unique_ptr<SceneManager> m;
    return m;
}
constexpr int kAsyncLoadFrames = 2;  // a load is seen to take a couple of frames, as on a device
}  // namespace

SceneManager& SceneManager::Get() {
    auto& m = Instance();
    if (!m) m = std::make_unique<SceneManager>();
    return *m;
}

void SceneManager::Reset() { Instance().reset(); }

Scene* SceneManager::Build(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        log::Error("scene " + std::to_string(buildIndex) + " is not in the build (" +
                   std::to_string(SceneCountInBuild()) + " scenes)");
        return nullptr;
    }
    World& w = World::Get();
    const BuildEntry& entry = build_[static_cast<size_t>(buildIndex)];
    Scene* scene = w.NewScene(entry.name, buildIndex);
    // New objects of the builder go to this scene, whichever scene is active.
    Scene* active = w.ActiveScene();
    w.SetActiveScene(scene);
    try {
        BuildScope scope;
        if (entry.build) entry.build(*scene);
    } catch (...) {
        // A builder that throws does not undo the scene: it stays in World with whatever was made
        // so far, and the caller still gets it and raises SceneLoaded.
        log::Exception(std::current_exception());
    }
    // If no scene was active before, the new one stays active.
    w.SetActiveScene(active ? active : scene);
    return scene;
}

Scene* SceneManager::LoadScene(int buildIndex) {
    Scene* s = Build(buildIndex);
    if (s) SceneLoaded.Raise(s);
    return s;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    // Tested here as well as in Build, so a bad index gives null at once and not an operation that
    // later ends without a scene.
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        log::Error("scene " + std::to_string(buildIndex) + " is not in the build (" +
                   std::to_string(SceneCountInBuild()) + " scenes)");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Load;
    op->buildIndex_ = buildIndex;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto loaded = LoadedScenes();
    // The pointer is only compared with the loaded scenes, not dereferenced, before it is
    // accepted.
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Unload;
    op->scene_ = scene;
    pending_.push_back(op);
    return op;
}

bool SceneManager::UnloadScene(Scene* scene) {
    auto loaded = LoadedScenes();
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return false;
    World::Get().DeleteScene(scene);
    // The scene object is gone; listeners get the pointer only to compare it.
    SceneUnloaded.Raise(scene);
    return true;
}

// Advances the pending operations by one frame. The loop walks a copy, because builders and
// listeners run inside it and may queue more; those wait for a later Tick.
void SceneManager::Tick() {
    // Operations complete in the order they were started, one frame apart at least.
    auto ops = pending_;
    for (auto& op : ops) {
        if (op->done_) continue;
        // A load counts 1 on its first Tick and waits, since 1 < 2, then builds on the second. An
        // unload starts on its first Tick, since 1 < 1 is false.
        if (++op->framesRun_ < (op->kind_ == AsyncOperation::Load ? kAsyncLoadFrames : 1)) continue;
        if (op->kind_ == AsyncOperation::Load) {
            op->scene_ = Build(op->buildIndex_);
            // A load whose Build returned null is also done: its scene stays null and no event is
            // raised.
            op->done_ = true;
            if (op->scene_) SceneLoaded.Raise(op->scene_);
        } else {
            Scene* s = op->scene_;
            // Unloaded at once by someone else meanwhile: nothing is left to tear down.
            const auto& all = World::Get().Scenes();
            const bool present = std::any_of(all.begin(), all.end(), [s](const auto& p) { return p.get() == s; });
            // A false result keeps the operation pending, and the next Tick deletes another part.
            // If the scene is no longer present, the operation completes and still raises
            // SceneUnloaded.
            if (present && !World::Get().DeleteScenePart(s, UNLOAD_OBJECTS_PER_FRAME)) continue;
            // Cleared before the event, so a finished unload holds no pointer to a deleted scene.
            op->scene_ = nullptr;
            op->done_ = true;
            // The scene object is gone; listeners get the pointer only to compare it.
            SceneUnloaded.Raise(s);
        }
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](auto& o) { return o->done_; }),
                   pending_.end());
}

Scene* SceneManager::ActiveScene() const { return World::Get().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    auto loaded = LoadedScenes();
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return false;
    World::Get().SetActiveScene(scene);
    return true;
}

// The same index can be loaded more than once; the first loaded match in World's order is
// returned.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (auto& s : World::Get().Scenes())
        if (s->BuildIndex() == buildIndex && s->IsLoaded()) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : World::Get().Scenes())
        if (s->IsLoaded()) out.push_back(s.get());
    return out;
}

int SceneManager::LoadedSceneCount() const { return static_cast<int>(LoadedScenes().size()); }

Scene* SceneManager::Boot(int firstIndex) {
    for (auto& h : before_) h();
    Scene* first = Build(firstIndex);
    // Build puts back a scene that was already active, so the first scene is made active here,
    // before listeners hear of it.
    if (first) World::Get().SetActiveScene(first);
    if (first) SceneLoaded.Raise(first);
    // These run even when the first scene could not be built; the caller learns of that from the
    // null result.
    for (auto& h : after_) h();
    return first;
}

}  // namespace engine
