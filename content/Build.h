#pragma once
// The game's build: the scenes by build index and the runtime hooks around the first scene.
//   0 start-up, 1 splash, 2 services, 3 UI, 4 and above one scene per level.
#include <vector>

#include "engine/scene/SceneManager.h"

namespace content {

std::vector<engine::BuildEntry> BuildList();

// Sets the scene manager's build list and adds the hooks: the SDK is started before the first
// scene, and the services and UI scenes are added right after it.
void RegisterBuild();
// The game as shipped: the fixed scenes, then every level scene of content/levels.
void RegisterGameBuild();

// The scene builders, one per fixed scene.
void BuildStartupScene(engine::Scene& scene);
void BuildSplashScene(engine::Scene& scene);
void BuildServicesScene(engine::Scene& scene);
void BuildUIScene(engine::Scene& scene);

}  // namespace content
