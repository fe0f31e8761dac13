#pragma once
// Stand-ins for the services not built yet, so that every slot of Services answers until the real
// service is built. Each keeps the state its interface exposes and otherwise does nothing: nothing
// is baked or played.
#include <string>

#include "core/Services/INavigationService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class NavigationServiceStandIn : public engine::ComponentT<NavigationServiceStandIn>, public INavigationService {
public:
    static inline ServiceSlot<INavigationService>& Instance = ServiceSlot<INavigationService>::Slot;

    engine::EventSource<>& OnBaked() override { return _onBaked; }
    void Bake() override {}

protected:
    void OnCreate() override { Instance = this; }

private:
    engine::OwnedEvent<NavigationServiceStandIn> _onBaked;
};
