#include "core/Startup/Bootstrap.h"

#include "core/Services/Services.h"
#include "core/Startup/EngineConstants.h"
#include "presentation/Debug.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"

void Bootstrap::OnCreate() {
    GameEventsListener::OnCreate();
    Instance = this;
}

void Bootstrap::OnStart() { StartRoutine(LoadSplashScene()); }

engine::Routine Bootstrap::LoadSplashScene() {
    _stage = Stage::LoadingSplash;
    if (ISceneService* scenes = Services::Scene()) {
        co_await StartRoutine(scenes->LoadScene(EngineConstants::SPLASH_LEVEL_INDEX, false));
    } else {
        Debug::LogError("Bootstrap: no scene service in the services scene; the splash is not loaded");
    }

    _stage = Stage::WaitingSecond;
    co_await engine::Seconds(1);

    _stage = Stage::WaitingRemote;
    // No time limit: an SDK that never initialises keeps the game on the splash.
    co_await engine::While([] {
        Tarvo::Remote::IRemoteService* remote = Services::Remote();
        return !remote || !remote->Inited();
    });

    LoadLeveL();
}

void Bootstrap::LoadLeveL() {
    _stage = Stage::LevelLoadStarted;
    ISceneService* scenes = Services::Scene();
    if (!scenes || scenes->Count() - EngineConstants::START_LEVEL_INDEX <= 0) return;
    ILevelsService* levels = Services::Levels();
    if (!levels) {
        Debug::LogError("Bootstrap: no levels service in the services scene; no level is loaded");
        return;
    }
    const int32_t level = Tarvo::Storages::Storages::Get<GameStorage>().Data.Level;
    const int32_t buildIndex = levels->GetLevelIndex(level) + EngineConstants::START_LEVEL_INDEX;
    // Not awaited: from here the level flow belongs to the game and scene services.
    StartRoutine(scenes->LoadScene(buildIndex, true));
}

void Bootstrap::GameVictoryEvent() {
    // A replayed level, won again, is not a new level won: advancing here would skip the next one.
    const IGameService* game = Services::Game();
    const int32_t saved = Tarvo::Storages::Storages::Get<GameStorage>().Data.Level;
    if (game && game->Level() < saved) {
        Debug::LogFormat("Bootstrap: level {0} won again; the saved level stays at {1}", game->Level(), saved);
        return;
    }
    // At the largest level number the player stays there rather than wrapping to a negative one.
    if (!Tarvo::Storages::Storages::Get<GameStorage>().AdvanceLevel())
        Debug::LogWarning("Bootstrap: the saved level is the largest there is and stays where it is");
    Tarvo::Storages::Storages::Save<GameStorage>();
}
