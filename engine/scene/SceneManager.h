#pragma once
// Scenes by build index: the build list maps each index to a builder that creates the scene's
// objects, as an editor's scene file would. Loads are additive; asynchronous loads and unloads
// complete over later frames.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/events/Event.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

struct BuildEntry {
    std::string name;
    SceneBuilder build;
};

// A load or unload under way; done once the scene has been loaded or unloaded.
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : 0.9f * static_cast<float>(framesRun_) / 2.0f; }
    Scene* GetScene() const { return scene_; }

private:
    friend class SceneManager;
    enum Kind { Load, Unload } kind_ = Load;
    int buildIndex_ = -1;
    int framesRun_ = 0;
    bool done_ = false;
    Scene* scene_ = nullptr;
};

class SceneManager {
public:
    static SceneManager& Get();
    static void Reset();

    void SetBuildList(std::vector<BuildEntry> list) { build_ = std::move(list); }
    void AddToBuild(BuildEntry entry) { build_.push_back(std::move(entry)); }
    int SceneCountInBuild() const { return static_cast<int>(build_.size()); }
    const std::string& BuildName(int index) const { return build_.at(static_cast<size_t>(index)).name; }

    // Builds the scene now and adds it; null (with a logged error) for an index outside the build.
    Scene* LoadScene(int buildIndex);
    // Starts an additive load that completes over the next frames; null for a bad index.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // An asynchronous unload tears down at most this many objects a frame, so that leaving a big
    // level costs no frame more than a share of it; a smaller scene goes in one frame.
    static constexpr size_t UNLOAD_OBJECTS_PER_FRAME = 4096;
    // Starts an unload that completes at the next frame, or over the frames after it for a scene
    // of more than UNLOAD_OBJECTS_PER_FRAME objects (not loaded from the first of them, its
    // objects going a share a frame); null when the scene is not loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Unloads now.
    bool UnloadScene(Scene* scene);

    Scene* ActiveScene() const;
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    std::vector<Scene*> LoadedScenes() const;
    int LoadedSceneCount() const;

    // Raised when a scene has been loaded (its objects created) and when one has been unloaded.
    Event<Scene*> SceneLoaded;
    Event<Scene*> SceneUnloaded;

    // The two runtime hooks: before the first scene loads; right after it has loaded, before any
    // of its first-frame steps.
    void AddBeforeFirstScene(std::function<void()> hook) { before_.push_back(std::move(hook)); }
    void AddAfterFirstScene(std::function<void()> hook) { after_.push_back(std::move(hook)); }
    // Runs the hooks around loading `firstIndex` (0 in a normal run).
    Scene* Boot(int firstIndex = 0);

    // Frame loop: advances asynchronous operations.
    void Tick();

private:
    Scene* Build(int buildIndex);

    std::vector<BuildEntry> build_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::vector<std::function<void()>> before_, after_;
};

}  // namespace engine
