#pragma once
// The simple screens: the title, victory and defeat screens, each a few buttons the game service
// listens to. The game screen, with its collected-items bar, is in GameUI.h.
#include "engine/ui/Button.h"
#include "presentation/UI/BaseUI.h"

// Nothing in the game shows it or listens to its button: it is there for builds that open with
// a title.
class TitleUI : public engine::ComponentT<TitleUI, BaseUI> {
public:
    engine::Ref<engine::Button> TapToStartButton;

    void RemapRefs(engine::RefRemapper& r) override { r(TapToStartButton); }
};

class VictoryUI : public engine::ComponentT<VictoryUI, BaseUI> {
public:
    engine::Ref<engine::Button> NextButton;
    engine::Ref<engine::Button> RestartButton;

    void RemapRefs(engine::RefRemapper& r) override {
        r(NextButton);
        r(RestartButton);
    }
};

class DefeatUI : public engine::ComponentT<DefeatUI, BaseUI> {
public:
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> NextButton;

    void RemapRefs(engine::RefRemapper& r) override {
        r(RestartButton);
        r(NextButton);
    }
};
