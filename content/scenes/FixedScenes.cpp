// The start-up, splash, services and UI scenes, as the editor would have laid them out.
#include "content/Build.h"
#include "content/audio/GameMixer.h"
#include "content/audio/GameSounds.h"
#include "content/templates/BoardTemplates.h"
#include "content/ui/DebugTemplates.h"
#include "content/ui/ScreenTemplates.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/TargetFramerate.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "lib/Localisation/LocalisationService.h"
#include "lib/Navigation/NavigationService.h"
#include "presentation/Audio/AudioService.h"
#include "presentation/InputService.h"
#include "presentation/TransitionController.h"
#include "presentation/UI/CanvasFit.h"
#include "presentation/UI/PauseController.h"
#include "presentation/UI/SplashProgress.h"
#include "content/ui/Art.h"
#include "content/ui/Widgets.h"
#include "presentation/UI/UIController.h"
#include "presentation/UI/UIService.h"
#include "services/AdsService.h"
#include "services/AnalyticsEvents.h"
#include "services/FeedbackService.h"
#include "services/GameService.h"
#include "services/LevelsService.h"
#include "services/RemoteService.h"
#include "services/SceneService.h"

namespace content {

void BuildStartupScene(engine::Scene&) {
    engine::SceneObject* boot = engine::CreateObject("Bootstrap");
    boot->AddComponent<Bootstrap>();
    boot->AddComponent<TargetFramerate>();
}

// The game's sky, which the splash and the cover of scene switches share with the levels: a
// switch fades to the game's own background, never to a blank screen.
const engine::Color kSky{0.60f, 0.81f, 0.97f, 1};

// The splash: the title art on the sky, and a bar that fills over the splash's second (and keeps
// breathing while the start-up still waits for the remote configuration).
void BuildSplashScene(engine::Scene&) {
    using namespace ui;
    RegisterUiArt();
    // The levels' own sky behind the title.
    auto* camera = engine::CreateObject("Splash Camera")->AddComponent<engine::Camera>();
    camera->IsMain = true;
    camera->ClearFlags = engine::CameraClear::Sky;
    engine::SceneObject* root = engine::CreateUiObject("Splash");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    canvas->sortingOrder = -20;
    root->AddComponent<CanvasFit>();
    Picture(Placed(root, "Glow", {0.5f, 0.5f}, {0.5f, 0.5f}, {1300, 1300}, {0, 200}), GLOW_SPRITE, Color{1, 1, 1, 0.45f});
    for (int i = 0; i < 2; ++i)
        Picture(Placed(root, "Pair" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {230, 230},
                       {i == 0 ? -180.0f : 180.0f, 400}),
                ItemIconName(i == 0 ? 0 : 1), Color::White());
    Label(Placed(root, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 230}, {0, 150}), "title.name", "TETHER", 210, Color::White());
    Label(Placed(root, "Tagline", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 90}, {0, 0}), "title.tagline", "Bring every pair together", 56,
          Color{0.22f, 0.32f, 0.62f, 1});
    SceneObject* track = Placed(root, "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 44}, {0, -260});
    Picture(track, PANEL_SPRITE, Color{1, 1, 1, 0.35f}, true);
    SceneObject* fill = Stretched(track, "Fill", 6);
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    fillRect->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, -12}, {0, 0});
    Picture(fill, PANEL_SPRITE, palette::kGreen, true);
    auto* progress = root->AddComponent<SplashProgress>();
    progress->_fill = fillRect;
}

void BuildServicesScene(engine::Scene&) {
    engine::SceneObject* root = engine::CreateObject("Services");
    auto add = [root](const char* name) { return engine::CreateObject(name, &root->GetTransform()); };
    add("GameService")->AddComponent<GameService>();
    add("SceneService")->AddComponent<SceneService>();
    add("LevelsService")->AddComponent<LevelsService>();
    add("RemoteService")->AddComponent<Tarvo::Remote::RemoteService>();
    add("InputService")->AddComponent<InputService>();
    // Built from the walkable ground layer only: a level's blocks and pick targets are not ground.
    add("NavigationService")->AddComponent<NavigationService>()->_layerMask = 1 << NAV_GROUND_LAYER;
    auto* audio = add("AudioService")->AddComponent<AudioService>();
    audio->_master = MakeGameMixer();
    audio->_musicGroup = audio->_master->FindGroup(MUSIC_GROUP);
    audio->_sfxGroup = audio->_master->FindGroup(SFX_GROUP);
    // After the service: its handler of each scene load builds the sources this one plays on.
    add("GameSounds")->AddComponent<GameSounds>();
    add("FeedbackService")->AddComponent<FeedbackService>();
    add("LocalisationService")->AddComponent<LocalisationService>();
    add("AdsService")->AddComponent<AdsService>();
    add("AnalyticsEvents")->AddComponent<AnalyticsEvents>();
}

// The cover of scene switches: a canvas above every screen with one image of the game's sky over
// the whole screen, disabled (not drawn, not hit) while no switch runs.
static TransitionController* BuildTransition() {
    engine::SceneObject* canvas = engine::CreateUiObject("Transition");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::SceneObject* cover = engine::CreateUiObject("TransitionImage", &canvas->GetTransform());
    cover->GetComponent<engine::RectTransform>()->Stretch();
    auto* image = cover->AddComponent<engine::Image>();
    image->SetColor({kSky.r, kSky.g, kSky.b, 0});
    auto* transition = canvas->AddComponent<TransitionController>();
    transition->TransitionImage = image;
    return transition;
}

// The screens' canvas, laid out for a phone held upright and scaled to the real screen, the
// screen controller that makes every screen from its template, and the event system that finds
// the control under each finger.
void BuildUIScene(engine::Scene&) {
    ui::RegisterScreenTemplates();
    ui::RegisterDebugTemplates();
    engine::SceneObject* root = engine::CreateUiObject("UI");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    root->AddComponent<CanvasFit>();
    engine::SceneObject* screens = engine::CreateUiObject("Screens", &root->GetTransform());
    screens->GetComponent<engine::RectTransform>()->Stretch();

    auto* controller = root->AddComponent<UIController>();
    controller->_container = screens->GetComponent<engine::RectTransform>();
    controller->_canvas = canvas;
    controller->_transition = BuildTransition();
    // The reward layer over the cards, the pause panel over them, the debug screen over everything.
    for (const char* name : {ui::GAME_UI_TEMPLATE, ui::VICTORY_UI_TEMPLATE, ui::DEFEAT_UI_TEMPLATE, ui::TITLE_UI_TEMPLATE,
                             ui::REWARD_UI_TEMPLATE, ui::PAUSE_UI_TEMPLATE, ui::DEBUG_UI_TEMPLATE})
        if (engine::SceneObject* screen = engine::FindTemplate(name))
            controller->_uiScreens.emplace_back(screen->GetComponent<BaseUI>());
    root->AddComponent<UIService>();
    root->AddComponent<PauseController>();

    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
}

}  // namespace content
