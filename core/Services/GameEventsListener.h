#pragma once
// Base of components that react to a level's set-up, tear-down, victory and defeat. Subscribes at
// creation and unsubscribes when destroyed; subclasses override only the handlers they need, and
// a subclass with its own OnCreate/OnDestroy calls the base first.
#include "engine/core/Component.h"

class GameEventsListener : public engine::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void GameInitEvent() {}
    virtual void GameDeInitEvent() {}
    virtual void GameVictoryEvent() {}
    virtual void GameDefeatEvent() {}
};
