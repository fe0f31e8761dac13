#pragma once
// The screen controller as the service locator hands it out, and the reset of every screen to
// its starting visibility at each level set-up.
#include "core/Services/GameEventsListener.h"
#include "core/Services/IUIController.h"

class UIService : public engine::ComponentT<UIService, GameEventsListener> {
public:
    static IUIController* Instance();

protected:
    void GameInitEvent() override;
};
