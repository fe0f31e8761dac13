#pragma once
// Stand-in scene service until the scene service with its transitions is built: switches the
// replaceable scene by build index in the real order (tear-down event, unload, asynchronous
// additive load, make active, scene-loaded event, level set-up), without covering the switch.
#include <cstdint>

#include "core/Services/ISceneService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class SceneServiceStandIn : public engine::ComponentT<SceneServiceStandIn>, public ISceneService {
public:
    static inline ServiceSlot<ISceneService>& Instance = ServiceSlot<ISceneService>::Slot;

    void LoadSceneCoroutine(int32_t buildIndex, bool init) override;
    engine::Routine LoadScene(int32_t buildIndex, bool init) override;
    int32_t BuildIndex() const override { return _currentBuildIndex; }
    int32_t Count() const override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Routine UnloadScene(int32_t buildIndex);

    int32_t _currentBuildIndex = -1;
};
