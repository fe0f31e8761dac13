#pragma once
// The service locator: every service and the screen controller, each through its interface. Each
// accessor reads the slot as it is now and keeps no copy, so a service created later is seen at
// once. Only Boot is ever expected to be empty (a run started directly in a level scene).
#include "core/Services/IAdsService.h"
#include "core/Services/IAudioService.h"
#include "core/Services/IBootstrap.h"
#include "core/Services/IFeedbackService.h"
#include "core/Services/IGameService.h"
#include "core/Services/IInputService.h"
#include "core/Services/ILevelsService.h"
#include "core/Services/ILocalisationService.h"
#include "core/Services/INavigationService.h"
#include "core/Services/IRemoteService.h"
#include "core/Services/ISceneService.h"
#include "core/Services/IUIController.h"
#include "core/Services/ServiceSlot.h"

class Services {
public:
    Services() = delete;

    static IBootstrap* Boot() { return ServiceSlot<IBootstrap>::Slot.Get(); }
    static IInputService* Input() { return ServiceSlot<IInputService>::Slot.Get(); }
    static IGameService* Game() { return ServiceSlot<IGameService>::Slot.Get(); }
    static ISceneService* Scene() { return ServiceSlot<ISceneService>::Slot.Get(); }
    static IUIController* UI() { return ServiceSlot<IUIController>::Slot.Get(); }
    static INavigationService* Navigation() { return ServiceSlot<INavigationService>::Slot.Get(); }
    static IAudioService* Audio() { return ServiceSlot<IAudioService>::Slot.Get(); }
    static IFeedbackService* Feedback() { return ServiceSlot<IFeedbackService>::Slot.Get(); }
    static ILocalisationService* Localisation() { return ServiceSlot<ILocalisationService>::Slot.Get(); }
    static ILevelsService* Levels() { return ServiceSlot<ILevelsService>::Slot.Get(); }
    static Tarvo::Remote::IRemoteService* Remote() {
        return ServiceSlot<Tarvo::Remote::IRemoteService>::Slot.Get();
    }
    static IAdsService* Ads() { return ServiceSlot<IAdsService>::Slot.Get(); }
};
