#include "services/GameService.h"

#include <algorithm>
#include <limits>

#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "gameplay/GameSequence.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"

namespace {

using Screen = IGameScreens::Screen;

IGameScreens* Screens() { return ServiceSlot<IGameScreens>::Slot.Get(); }

bool IsDebug() {
    const auto* config = Tarvo::Configs::Configs::Get<GameConfig>();
    return config ? config->IsDebug : GameConfig{}.IsDebug;
}

}  // namespace

void GameService::OnCreate() {
    Instance = this;
    engine::Time::SetTargetFrameRate(60);
}

void GameService::OnStart() {
    if (IGameScreens* screens = Screens()) {
        auto attach = [this](engine::Button* button, void (GameService::*handler)()) {
            if (button) button->onClick += engine::Bind(this, handler);
        };
        attach(screens->NextButton(Screen::Victory), &GameService::OnNextButton);
        attach(screens->NextButton(Screen::Defeat), &GameService::OnNextButton);
        attach(screens->RestartButton(Screen::Victory), &GameService::OnRestartButton);
        attach(screens->RestartButton(Screen::Defeat), &GameService::OnRestartButton);
        attach(screens->RestartButton(Screen::Game), &GameService::OnRestartButton);
        attach(screens->RestartButton(Screen::Pause), &GameService::OnRestartButton);
    }
    // A run begun directly in a level scene has no start-up component to set the level up.
    if (!Services::Boot()) Init();
}

void GameService::SetShown(Screen screen, bool shown) {
    if (IGameScreens* screens = Screens()) screens->SetShown(screen, shown);
}

void GameService::Init() {
    _gameOver = false;
    _won = false;
    // A replay plays the level it replays, whatever the saved progress has moved on to.
    if (_replayLevel > 0) _level = _replayLevel;
    else if (Services::Boot()) _level = Tarvo::Storages::Storages::Get<GameStorage>().Data.Level;
    else _level = _directLevel > 0 ? _directLevel : LevelOfScene();
    _replayLevel = 0;
    _directLevel = 0;
    ServicesEvents::Init();
    SetShown(Screen::Game, true);
    SetShown(Screen::Debug, IsDebug());
    if (IInputService* input = Services::Input()) input->SetEnabled(true);
    if (IAdsService* ads = Services::Ads()) ads->ShowLevelStartIntersitial({});
    // One wait per level: a level left before its first press (won for the player, refused,
    // replayed) must not leave its wait behind, held by this service for the rest of the run
    // and raising a second start at the next level's first press.
    StopRoutine(_waitForStart);
    _waitForStart = StartRoutine(WaitForStartGame());
}

engine::Routine GameService::WaitForStartGame() {
    co_await engine::While([] {
        const IInputService* input = Services::Input();
        // A big board is still going up behind the cover: its play loop is not there yet to take
        // the press, so the level has not started, whatever the finger does.
        return !input || !input->IsPressed() || GameSequence::BoardPending();
    });
    ServicesEvents::StartGame();
}

void GameService::DeInit() { ServicesEvents::DeInit(); }

void GameService::Victory() {
    if (_gameOver) return;
    GameOver();
    _won = true;
    SetShown(Screen::Victory, true);
    ServicesEvents::Victory();
}

void GameService::Defeat() {
    if (_gameOver) return;
    GameOver();
    SetShown(Screen::Defeat, true);
    ServicesEvents::Defeat();
}

void GameService::GameOver() {
    _gameOver = true;
    StopRoutine(_waitForStart);  // a level that has ended does not start
    _won = false;
    SetShown(Screen::Game, false);
    if (IInputService* input = Services::Input()) input->SetEnabled(false);
}

int32_t GameService::LevelOfScene() const {
    const ISceneService* scenes = Services::Scene();
    const engine::Scene* active = engine::SceneManager::Get().ActiveScene();
    const int32_t buildIndex = scenes && scenes->BuildIndex() >= EngineConstants::START_LEVEL_INDEX
                                   ? scenes->BuildIndex()
                                   : active ? active->BuildIndex() : EngineConstants::START_LEVEL_INDEX;
    const int32_t position = std::max(0, buildIndex - EngineConstants::START_LEVEL_INDEX);
    // The first pass through the order names every scene it holds once; a scene the order leaves
    // out keeps its place in the build as its number.
    if (ILevelsService* levels = Services::Levels())
        for (int32_t level = 1, count = levels->LevelsCount(); level <= count; ++level)
            if (levels->GetLevelIndex(level) == position) return level;
    return position + 1;
}

void GameService::OnNextButton() {
    ISceneService* scenes = Services::Scene();
    ILevelsService* levels = Services::Levels();
    if (!scenes || !levels) return;
    int32_t level = Tarvo::Storages::Storages::Get<GameStorage>().Data.Level;
    // A run begun in a level scene saves nothing, so it keeps its own count: a win goes on to the
    // level after the one played, a defeat plays it again.
    if (!Services::Boot()) {
        level = _won && _level < std::numeric_limits<int32_t>::max() ? _level + 1 : _level;
        _directLevel = level;
    }
    const int32_t buildIndex = levels->GetLevelIndex(level) + EngineConstants::START_LEVEL_INDEX;
    // Not awaited: the switch runs on by itself, and this service outlives it.
    StartRoutine(scenes->LoadScene(buildIndex, true));
}

void GameService::OnRestartButton() {
    _replayLevel = _level;
    if (const ISceneService* scenes = Services::Scene()) StartRoutine(LoadLevel(scenes->BuildIndex()));
}

engine::Routine GameService::LoadLevel(int32_t buildIndex) {
    if (ISceneService* scenes = Services::Scene()) co_await StartRoutine(scenes->LoadScene(buildIndex, true));
    if (IInputService* input = Services::Input()) input->SetEnabled(true);
}
