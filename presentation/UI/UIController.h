#pragma once
// The screen controller of the UI scene: it makes every screen once from its template, hidden,
// under its container, keeps one screen per class and hands them out by class. It is also what
// the game service shows and hides screens through, and where it finds their buttons.
#include <map>
#include <typeindex>
#include <vector>

#include "core/Services/IUIController.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "presentation/TransitionController.h"
#include "presentation/UI/BaseUI.h"
#include "core/Services/IGameScreens.h"

class UIController : public engine::ComponentT<UIController>, public IUIController, public IGameScreens {
public:
    static inline ServiceSlot<IUIController>& Instance = ServiceSlot<IUIController>::Slot;

    // Editor values.
    engine::Ref<engine::RectTransform> _container;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<TransitionController> _transition;  // may be unset
    std::vector<engine::Ref<BaseUI>> _uiScreens;    // templates, in the order they are made

    void HideAll() override;
    ITransitionController* Transition() const override { return _transition.Get(); }
    engine::Canvas* Canvas() const override { return _canvas.Get(); }
    BaseUI* GetScreen(std::type_index screenClass) const override;
    engine::RectTransform* Root() const { return _container.Get(); }

    // Files the screen under its run-time class; a later screen of a class replaces the earlier.
    void Register(BaseUI* screen);

    // What the game service asks of the screens.
    void SetShown(Screen screen, bool shown) override;
    engine::Button* NextButton(Screen screen) const override;
    engine::Button* RestartButton(Screen screen) const override;

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override;

private:
    void Init();
    BaseUI* ScreenOf(Screen screen) const;

    // Process-wide, as the screens are: filled when the controller is created.
    static inline std::map<std::type_index, engine::Ref<BaseUI>> _screens;
};
