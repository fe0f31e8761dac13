#pragma once
// Builds the current level's navigation mesh on request, from the colliders on the layers of
// _layerMask, and announces every build. The surface lives on a scene object of its own, made
// at the first build and destroyed when the level is torn down, so that the next level's first
// build starts from a fresh one.
#include "core/Services/GameEventsListener.h"
#include "core/Services/INavigationService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/nav/NavMeshSurface.h"

class NavigationService : public engine::ComponentT<NavigationService, GameEventsListener>, public INavigationService {
public:
    static constexpr const char* SURFACE_OBJECT_NAME = "NavMesh";
    static constexpr const char* DEFAULT_AREA = "Walkable";
    static inline ServiceSlot<INavigationService>& Instance = ServiceSlot<INavigationService>::Slot;

    engine::EventSource<>& OnBaked() override { return _onBaked; }
    void Bake() override;

    int _layerMask = -1;

    // The surface of the last build, while it lives.
    engine::NavMeshSurface* Surface() const { return _surface.Get(); }

protected:
    void OnCreate() override;
    void GameDeInitEvent() override;

private:
    engine::OwnedEvent<NavigationService> _onBaked;
    engine::Ref<engine::NavMeshSurface> _surface;
};
