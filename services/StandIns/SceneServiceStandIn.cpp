#include "services/StandIns/SceneServiceStandIn.h"

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/Bootstrap.h"
#include "engine/scene/SceneManager.h"

void SceneServiceStandIn::OnCreate() { Instance = this; }

void SceneServiceStandIn::OnStart() {
    // With the start-up component present it drives the first loads; otherwise the run began in
    // a level scene, which is then the replaceable scene.
    if (Bootstrap::Instance) return;
    if (engine::Scene* active = engine::SceneManager::Get().ActiveScene())
        _currentBuildIndex = active->BuildIndex();
    ServicesEvents::SceneLoaded();
}

int32_t SceneServiceStandIn::Count() const { return engine::SceneManager::Get().SceneCountInBuild(); }

void SceneServiceStandIn::LoadSceneCoroutine(int32_t buildIndex, bool init) {
    StartRoutine(LoadScene(buildIndex, init));
}

engine::Routine SceneServiceStandIn::LoadScene(int32_t buildIndex, bool init) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    if (IGameService* game = Services::Game()) game->DeInit();
    if (_currentBuildIndex != -1) co_await UnloadScene(_currentBuildIndex);

    // An index with no scene is skipped without a word; the old scene is already gone.
    if (buildIndex < 0 || buildIndex >= scenes.SceneCountInBuild()) co_return;
    auto load = scenes.LoadSceneAsync(buildIndex);
    if (!load) co_return;
    while (!load->IsDone()) co_await engine::NextFrame();
    if (engine::Scene* scene = load->GetScene()) scenes.SetActiveScene(scene);
    _currentBuildIndex = buildIndex;
    ServicesEvents::SceneLoaded();
    if (init) {
        if (IGameService* game = Services::Game()) game->Init();
    }
}

engine::Routine SceneServiceStandIn::UnloadScene(int32_t buildIndex) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    if (auto unload = scenes.UnloadSceneAsync(scenes.GetSceneByBuildIndex(buildIndex))) {
        while (!unload->IsDone()) co_await engine::NextFrame();
    }
    _currentBuildIndex = -1;
}
