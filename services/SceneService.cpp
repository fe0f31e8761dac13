#include "services/SceneService.h"

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/scene/SceneManager.h"
#include "presentation/Debug.h"
#include "presentation/TransitionController.h"

namespace {

ITransitionController* Transition() {
    const IUIController* ui = Services::UI();
    return ui ? ui->Transition() : nullptr;
}

// Clears the flag however the switch ends: at its end, on an exception, or stopped with its owner.
struct SwitchingFlag {
    bool& flag;
    explicit SwitchingFlag(bool& f) : flag(f) { flag = true; }
    ~SwitchingFlag() { flag = false; }
    SwitchingFlag(const SwitchingFlag&) = delete;
    SwitchingFlag& operator=(const SwitchingFlag&) = delete;
};

}  // namespace

void SceneService::OnStart() {
    // With the start-up component present it drives the first loads; otherwise the run began in
    // a level scene, which is then the replaceable scene.
    if (Services::Boot()) return;
    if (engine::Scene* active = engine::SceneManager::Get().ActiveScene()) _currentBuildIndex = active->BuildIndex();
    ServicesEvents::SceneLoaded();
}

int32_t SceneService::Count() const { return engine::SceneManager::Get().SceneCountInBuild(); }

void SceneService::LoadSceneCoroutine(int32_t buildIndex, bool init) { StartRoutine(LoadScene(buildIndex, init)); }

engine::Routine SceneService::LoadScene(int32_t buildIndex, bool init) {
    // Tested when the routine starts, not when it is made: starting it is the request.
    if (_switching) {
        Debug::LogWarning("SceneService: a switch is under way; the switch to scene " + std::to_string(buildIndex) +
                          " is refused");
        co_return;
    }
    SwitchingFlag switching(_switching);
    co_await Switch(buildIndex, init);
}

engine::Routine SceneService::Switch(int32_t buildIndex, bool init) {
    engine::SceneManager& scenes = engine::SceneManager::Get();

    if (ITransitionController* t = Transition()) co_await StartRoutine(t->Show(true, TRANSITION_DURATION));
    if (IGameService* game = Services::Game()) game->DeInit();
    if (_currentBuildIndex != -1) co_await StartRoutine(UnloadScene(_currentBuildIndex));

    // An index with no scene is skipped without a word; the old scene is already gone.
    std::shared_ptr<engine::AsyncOperation> load;
    if (buildIndex >= 0 && buildIndex < scenes.SceneCountInBuild()) load = scenes.LoadSceneAsync(buildIndex);
    if (!load) {
        if (ITransitionController* t = Transition()) co_await StartRoutine(t->Show(false, TRANSITION_DURATION));
        co_return;
    }
    while (!load->IsDone()) co_await engine::NextFrame();

    if (engine::Scene* scene = load->GetScene()) scenes.SetActiveScene(scene);
    _currentBuildIndex = buildIndex;
    ServicesEvents::SceneLoaded();
    if (init) {
        if (IGameService* game = Services::Game()) game->Init();
    }
    if (ITransitionController* t = Transition()) co_await StartRoutine(t->Show(false, TRANSITION_DURATION));
}

engine::Routine SceneService::UnloadScene(int32_t buildIndex) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    if (auto unload = scenes.UnloadSceneAsync(scenes.GetSceneByBuildIndex(buildIndex))) {
        while (!unload->IsDone()) co_await engine::NextFrame();
    }
    _currentBuildIndex = -1;
}
