/*
 * Turns pointer events into two flags, derives one state from them and the interactable switch,
 * and shows that state as a tint. Each handler changes its flag and then calls UpdateLook, which
 * works the state out afresh, so no stored state can fall out of step. Clicks take a separate path
 * through Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    UpdateLook();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_.Reset(g);
    UpdateLook();
}

Selectable::State Selectable::CurrentState() const {
    // The order is the priority: a disabled control shows Disabled even while held, and a held one
    // stays Pressed after the pointer slides off it, since leaving clears only pointerInside_.
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::UpdateLook() {
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    Color tint = colors.normal;
    switch (CurrentState()) {
        case State::Normal: tint = colors.normal; break;
        case State::Highlighted: tint = colors.highlighted; break;
        case State::Pressed: tint = colors.pressed; break;
        case State::Disabled: tint = colors.disabled; break;
    }
    g->SetTint(tint * colors.colorMultiplier);
}

void Selectable::OnEnable() {
    // A graphic that was set explicitly is kept; the lookup only fills an empty reference.
    if (!targetGraphic_) targetGraphic_.Reset(GetComponent<Graphic>());
    UpdateLook();
}

void Selectable::OnDisable() {
    // Without clearing both flags, a control hidden while held would still look pressed when shown
    // again.
    pointerInside_ = false;
    pointerDown_ = false;
    UpdateLook();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    UpdateLook();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    UpdateLook();
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = true;
    UpdateLook();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    UpdateLook();
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    // Checked here rather than in the click handler, so that presses made from code pass the same
    // test.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

}  // namespace engine
