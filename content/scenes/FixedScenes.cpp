// The start-up, splash, services and UI scenes, as the editor would have laid them out.
#include "content/Build.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/TargetFramerate.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/InputService.h"
#include "presentation/TransitionController.h"
#include "services/AdsService.h"
#include "services/AnalyticsEvents.h"
#include "services/FeedbackService.h"
#include "services/GameService.h"
#include "services/LevelsService.h"
#include "services/RemoteService.h"
#include "services/SceneService.h"
#include "services/StandIns/PassiveStandIns.h"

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
    add("GameService")->AddComponent<GameService>();
    add("SceneService")->AddComponent<SceneService>();
    add("LevelsService")->AddComponent<LevelsService>();
    add("RemoteService")->AddComponent<Tarvo::Remote::RemoteService>();
    add("InputService")->AddComponent<InputService>();
    add("NavigationService")->AddComponent<NavigationServiceStandIn>();
    add("AudioService")->AddComponent<AudioServiceStandIn>();
    add("FeedbackService")->AddComponent<FeedbackService>();
    add("LocalisationService")->AddComponent<LocalisationServiceStandIn>();
    add("AdsService")->AddComponent<AdsService>();
    add("AnalyticsEvents")->AddComponent<AnalyticsEvents>();
}

// The cover of scene switches: a canvas above every screen with one black image over the whole
// screen, disabled (not drawn, not hit) while no switch runs.
static TransitionController* BuildTransition() {
    engine::SceneObject* canvas = engine::CreateUiObject("Transition");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::SceneObject* cover = engine::CreateUiObject("TransitionImage", &canvas->GetTransform());
    cover->GetComponent<engine::RectTransform>()->Stretch();
    auto* image = cover->AddComponent<engine::Image>();
    image->SetColor({0.06f, 0.07f, 0.1f, 0});
    auto* transition = canvas->AddComponent<TransitionController>();
    transition->TransitionImage = image;
    return transition;
}

void BuildUIScene(engine::Scene&) {
    auto* ui = engine::CreateObject("UI")->AddComponent<UIControllerStandIn>();
    ui->_transition = BuildTransition();
}

}  // namespace content
