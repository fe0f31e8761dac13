#pragma once
// Stand-in game service until the game service with its screens, input and advertisements is
// built: sets the frame rate, reads the saved level at set-up and raises the level's events,
// ending a level at most once.
#include <cstdint>

#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class GameServiceStandIn : public engine::ComponentT<GameServiceStandIn>, public IGameService {
public:
    static inline ServiceSlot<IGameService>& Instance = ServiceSlot<IGameService>::Slot;

    int32_t Level() const override { return _level; }
    void Init() override;
    void DeInit() override;
    void Victory() override;
    void Defeat() override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    int32_t _level = 0;
    bool _gameOver = false;
};
