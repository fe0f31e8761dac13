#pragma once
// The engine's button with an optional click delay: the button's action runs ClickDelayInS
// seconds of real time after the tap (so a paused game still answers), and taps during the delay
// are ignored. The delayed action is the ordinary click, so a button hidden, disabled or made
// non-interactable meanwhile does not act.
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"

namespace Tarvo::UI::Components {

class TButton : public engine::ComponentT<TButton, engine::Button> {
public:
    // 0 or less: no delay, a plain button.
    float ClickDelayInS = 0;

    void OnPointerClick(const engine::PointerEventData& e) override;

    bool ClickPending() const { return _clicked; }

protected:
    void OnDisable() override;

private:
    engine::Routine Delay(engine::PointerEventData e, float seconds);

    bool _clicked = false;
};

}  // namespace Tarvo::UI::Components
