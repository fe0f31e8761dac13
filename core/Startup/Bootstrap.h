#pragma once
// The start-up component of the start-up scene: shows the splash, gives it a second, waits for
// the remote configuration and then loads the player's level. Lives for the whole run and
// advances the saved level when the level won is the saved one (not on a replay of an earlier one).
#include "core/Services/GameEventsListener.h"
#include "core/Services/IBootstrap.h"
#include "core/Services/ServiceSlot.h"
#include "engine/routine/Routine.h"

class Bootstrap : public engine::ComponentT<Bootstrap, GameEventsListener>, public IBootstrap {
public:
    static inline ServiceSlot<IBootstrap>& Instance = ServiceSlot<IBootstrap>::Slot;

    // Where the start-up has got to; the splash routine moves it forward.
    enum class Stage {
        Created,
        LoadingSplash,
        WaitingSecond,
        WaitingRemote,
        LevelLoadStarted,
    };
    Stage CurrentStage() const { return _stage; }

    // Starts the load of the player's current level (the capital L is the name's own). Without
    // any level scene in the build it does nothing and the splash stays.
    void LoadLeveL();

protected:
    void OnCreate() override;
    void OnStart() override;
    void GameVictoryEvent() override;

private:
    engine::Routine LoadSplashScene();

    Stage _stage = Stage::Created;
};
