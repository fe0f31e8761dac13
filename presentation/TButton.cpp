/*
 * Turns a tap into a click that a routine delivers later, with _clicked marking the wait so that
 * further taps are dropped.
 */
#include "presentation/TButton.h"

namespace Tarvo::UI::Components {

void TButton::OnPointerClick(const engine::PointerEventData& e) {
    if (ClickDelayInS <= 0) {
        Button::OnPointerClick(e);
        return;
    }
    if (_clicked) return;
    StartRoutine(Delay(e, ClickDelayInS));
    _clicked = true;
}

engine::Routine TButton::Delay(engine::PointerEventData e, float seconds) {
    co_await engine::RealSeconds(seconds);
    _clicked = false;
    Button::OnPointerClick(e);
}

void TButton::OnDisable() {
    // Without this, a delay cut short by hiding the button would leave it ignoring taps.
    _clicked = false;
    Button::OnDisable();
}

}  // namespace Tarvo::UI::Components
