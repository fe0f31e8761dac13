#include "core/Startup/RuntimeInit.h"

#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"

void RuntimeInit::Init() {
    // Synchronous loads: the start-up component's first frame already calls the scene service.
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.LoadScene(EngineConstants::SERVICES_LEVEL_INDEX);
    scenes.LoadScene(EngineConstants::UI_LEVEL_INDEX);
}
