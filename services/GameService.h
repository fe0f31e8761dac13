#pragma once
// The life of one level between two scene switches: sets it up once its scene has loaded, raises
// the start of play at the first press its board can take, ends it in victory or defeat exactly
// once, and serves the buttons that go on to the next level or replay this one. Saving progress
// is the start-up component's (it advances the level on a victory of the saved level).
#include <cstdint>

#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "core/Services/IGameScreens.h"

class GameService : public engine::ComponentT<GameService>, public IGameService {
public:
    static inline ServiceSlot<IGameService>& Instance = ServiceSlot<IGameService>::Slot;

    int32_t Level() const override { return _level; }
    void Init() override;
    void DeInit() override;
    void Victory() override;
    void Defeat() override;

    // The victory and defeat screens' next button: the saved level through the level order. After
    // a victory the start-up component has already advanced it; after a defeat it is unchanged.
    void OnNextButton();
    // Every screen's restart button: the current scene again, as the same level number (after a
    // victory the saved level has moved on; the replay is still the level just won).
    void OnRestartButton();

    bool IsGameOver() const { return _gameOver; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Routine LoadLevel(int32_t buildIndex);
    engine::Routine WaitForStartGame();
    void GameOver();
    void SetShown(IGameScreens::Screen screen, bool shown);
    // The level number a run begun directly in a level scene plays: the one the order maps there.
    int32_t LevelOfScene() const;

    int32_t _level = 0;
    // Set by a restart: the level the next Init plays, instead of the saved one.
    int32_t _replayLevel = 0;
    // A run begun in a level scene: the level its next button goes on to (0: the scene's own).
    int32_t _directLevel = 0;
    bool _gameOver = false;
    engine::RoutineHandle _waitForStart;
    bool _won = false;
};
