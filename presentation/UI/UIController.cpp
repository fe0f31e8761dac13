/*
 * Fills the screen table once and then answers from it. OnCreate publishes the controller and runs
 * Init, which copies each template and passes the copy's screen component to Register; after that
 * the lookups, SetShown and the button getters go by class through the shared _screens map.
 * GameService asks for the buttons in its own OnStart, so the screens must be made by then. A
 * screen missing from the map gives null, which the callers here pass over.
 */
#include "presentation/UI/UIController.h"

#include <string>

#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "presentation/Debug.h"
#include "presentation/DebugUI/DebugUI.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/Screens.h"

void UIController::OnCreate() {
    Instance = this;
    // The same object is found through a second interface: UIService reaches it as IUIController,
    // GameService as IGameScreens.
    ServiceSlot<IGameScreens>::Slot = this;
    Init();
}

void UIController::Init() {
    engine::Transform* parent = _container ? &_container->GetTransform() : &GetTransform();
    if (!_container)
        Debug::LogError("UIController on \"" + Object().Name() + "\": no container for the screens; they are made under it");
    for (size_t i = 0; i < _uiScreens.size(); ++i) {
        const BaseUI* original = _uiScreens[i].Get();
        if (!original) {
            Debug::LogError("UIController on \"" + Object().Name() + "\": screen template " + std::to_string(i) +
                            " is missing; it is skipped");
            continue;
        }
        engine::SceneObject* copy = engine::Instantiate(original->Object(), parent);
        // The screen component of the copy is the one of the original's own class.
        BaseUI* screen = nullptr;
        const BaseUI& wanted = *original;
        for (const auto& c : copy->Components()) {
            const engine::Component& comp = *c;  // typeid of plain references: nothing evaluated twice
            // The run-time classes must be equal, so a component of a derived class does not
            // match. The loop has no break: of two matches on one object the last is kept.
            if (typeid(comp) == typeid(wanted)) screen = static_cast<BaseUI*>(c.get());
        }
        if (!screen) continue;
        screen->SetActive(false);
        Register(screen);
    }
}

void UIController::Register(BaseUI* screen) {
    // typeid of a dereferenced null pointer would throw std::bad_typeid.
    if (!screen) return;
    const std::type_info& type = typeid(*screen);
    Debug::Log("UI \"" + engine::SimpleTypeName(type) + "\" screen registered");
    _screens[std::type_index(type)] = screen;
}

BaseUI* UIController::GetScreen(std::type_index screenClass) const {
    const auto it = _screens.find(screenClass);
    return it == _screens.end() ? nullptr : it->second.Get();
}

void UIController::HideAll() {
    // Shows as well as hides: DeactivateOnInit true switches the screen off, false switches it on,
    // whatever its state was. GameService::Init shows the game screen after ServicesEvents::Init,
    // so this reset does not undo it.
    for (const auto& [type, ref] : _screens)
        if (BaseUI* screen = ref.Get()) screen->SetActive(!screen->DeactivateOnInit());
}

BaseUI* UIController::ScreenOf(Screen screen) const {
    switch (screen) {
        case Screen::Game: return Get<GameUI>();
        case Screen::Victory: return Get<VictoryUI>();
        case Screen::Defeat: return Get<DefeatUI>();
        case Screen::Debug: return Get<DebugUI>();
        case Screen::Pause: return Get<PauseUI>();
    }
    return nullptr;
}

void UIController::SetShown(Screen screen, bool shown) {
    if (BaseUI* s = ScreenOf(screen)) s->SetActive(shown);
}

// Null stands for a screen without such a button, a screen that was not made, or an unset
// reference; GameService attaches its handler after checking for it.
engine::Button* UIController::NextButton(Screen screen) const {
    if (screen == Screen::Victory)
        if (const auto* s = Get<VictoryUI>()) return s->NextButton.Get();
    if (screen == Screen::Defeat)
        if (const auto* s = Get<DefeatUI>()) return s->NextButton.Get();
    return nullptr;
}

engine::Button* UIController::RestartButton(Screen screen) const {
    if (screen == Screen::Victory)
        if (const auto* s = Get<VictoryUI>()) return s->RestartButton.Get();
    if (screen == Screen::Defeat)
        if (const auto* s = Get<DefeatUI>()) return s->RestartButton.Get();
    if (screen == Screen::Game)
        if (const auto* s = Get<GameUI>()) return s->RestartButton.Get();
    if (screen == Screen::Pause)
        if (const auto* s = Get<PauseUI>()) return s->RestartButton.Get();
    return nullptr;
}

void UIController::RemapRefs(engine::RefRemapper& r) {
    r(_container);
    r(_canvas);
    r(_transition);
    r(_uiScreens);
}
