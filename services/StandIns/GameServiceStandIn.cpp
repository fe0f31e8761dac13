#include "services/StandIns/GameServiceStandIn.h"

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/time/Time.h"
#include "services/StandIns/ProgressStandIn.h"

void GameServiceStandIn::OnCreate() {
    Instance = this;
    engine::Time::SetTargetFrameRate(60);
}

void GameServiceStandIn::OnStart() {
    // A run begun directly in a level scene has no start-up component to set the level up.
    if (!Services::Boot()) Init();
}

void GameServiceStandIn::Init() {
    _gameOver = false;
    _level = ProgressStandIn::Data().Level;
    ServicesEvents::Init();
}

void GameServiceStandIn::DeInit() { ServicesEvents::DeInit(); }

void GameServiceStandIn::Victory() {
    if (_gameOver) return;
    _gameOver = true;
    ServicesEvents::Victory();
}

void GameServiceStandIn::Defeat() {
    if (_gameOver) return;
    _gameOver = true;
    ServicesEvents::Defeat();
}
