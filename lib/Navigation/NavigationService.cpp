#include "lib/Navigation/NavigationService.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

void NavigationService::OnCreate() {
    GameEventsListener::OnCreate();
    Instance = this;
}

void NavigationService::Bake() {
    if (!_surface) {
        engine::SceneObject* object = engine::CreateObject(SURFACE_OBJECT_NAME);
        auto* surface = object->AddComponent<engine::NavMeshSurface>();
        surface->layerMask = _layerMask;
        surface->defaultArea = engine::NavMesh::GetAreaFromName(DEFAULT_AREA);
        _surface = surface;
    }
    _surface->BuildNavMesh();
    _onBaked.Raise();
}

void NavigationService::GameDeInitEvent() {
    if (!_surface) return;
    engine::Destroy(&_surface->Object());
    // Destroying waits for the end of the frame: a build asked for before then makes a new
    // surface, not one on its way out.
    _surface = nullptr;
}
