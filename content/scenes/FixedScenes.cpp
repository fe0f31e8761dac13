// The start-up, splash, services and UI scenes, as the editor would have laid them out.
#include "content/Build.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/TargetFramerate.h"
#include "engine/core/World.h"
#include "services/StandIns/GameServiceStandIn.h"
#include "services/StandIns/LevelsServiceStandIn.h"
#include "services/StandIns/PassiveStandIns.h"
#include "services/StandIns/RemoteServiceStandIn.h"
#include "services/StandIns/SceneServiceStandIn.h"

namespace content {

void BuildStartupScene(engine::Scene&) {
    engine::SceneObject* boot = engine::CreateObject("Bootstrap");
    boot->AddComponent<Bootstrap>();
    boot->AddComponent<TargetFramerate>();
}

void BuildSplashScene(engine::Scene&) {
    // The splash picture comes with the renderer; the scene itself is what the start-up waits on.
    engine::CreateObject("Splash");
}

void BuildServicesScene(engine::Scene&) {
    engine::SceneObject* root = engine::CreateObject("Services");
    auto add = [root](const char* name) { return engine::CreateObject(name, &root->GetTransform()); };
    add("GameService")->AddComponent<GameServiceStandIn>();
    add("SceneService")->AddComponent<SceneServiceStandIn>();
    add("LevelsService")->AddComponent<LevelsServiceStandIn>();
    add("RemoteService")->AddComponent<RemoteServiceStandIn>();
    add("InputService")->AddComponent<InputServiceStandIn>();
    add("NavigationService")->AddComponent<NavigationServiceStandIn>();
    add("AudioService")->AddComponent<AudioServiceStandIn>();
    add("FeedbackService")->AddComponent<FeedbackServiceStandIn>();
    add("LocalisationService")->AddComponent<LocalisationServiceStandIn>();
    add("AdsService")->AddComponent<AdsServiceStandIn>();
}

void BuildUIScene(engine::Scene&) {
    engine::CreateObject("UI")->AddComponent<UIControllerStandIn>();
}

}  // namespace content
