#include "content/Build.h"

#include "content/LevelScene.h"

#include "core/GORegistry/GORegistry.h"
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
    // The object registry first: it must see every unload from the first scene on.
    scenes.AddBeforeFirstScene(Tarvo::Utils::GORegistry::Init);
    scenes.AddBeforeFirstScene(VeltoApp::init);
    scenes.AddAfterFirstScene(RuntimeInit::Init);
}

void RegisterGameBuild() {
    RegisterBuild();
    // The level scenes follow the fixed ones, one per file of the level list.
    for (engine::BuildEntry& level : LevelBuildEntries())
        engine::SceneManager::Get().AddToBuild(std::move(level));
}

}  // namespace content
