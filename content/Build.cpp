#include "content/Build.h"

#include "core/Startup/RuntimeInit.h"
#include "services/VeltoApp.h"

namespace content {

std::vector<engine::BuildEntry> BuildList() {
    return {
        {"Startup", BuildStartupScene},
        {"Splash", BuildSplashScene},
        {"Services", BuildServicesScene},
        {"UI", BuildUIScene},
    };
}

void RegisterBuild() {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.SetBuildList(BuildList());
    scenes.AddBeforeFirstScene(VeltoApp::init);
    scenes.AddAfterFirstScene(RuntimeInit::Init);
}

}  // namespace content
