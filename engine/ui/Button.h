#pragma once
// Controls the pointer can press. A Selectable tracks whether the pointer is over it and holding
// it down, and tints its target graphic for the normal, hovered, pressed and disabled looks. A
// Button adds the click: it fires on release of the primary button over the control that took
// the press, and only while the button is shown, enabled and interactable.
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/resources/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.784f, 0.784f, 0.784f, 1};
    Color disabled{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    ColorBlock colors;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Whether it takes the pointer at all (clicks also need it shown and enabled).
    bool IsInteractable() const { return interactable_; }
    // The graphic that shows the looks; the first graphic on the object when unset.
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g);

    State CurrentState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void RemapRefs(RefRemapper& r) override { r(targetGraphic_); }

protected:
    Selectable() = default;
    Selectable(const Selectable& o)
        : Component(o), colors(o.colors), interactable_(o.interactable_), targetGraphic_(o.targetGraphic_) {}
    void OnEnable() override;
    void OnDisable() override;
    // Applies the look of the current state to the target graphic.
    void UpdateLook();

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

class Button : public ComponentT<Button, Selectable>, public IPointerClickHandler {
public:
    // Listeners added at run time belong to this button: a copy starts without them.
    Event<> onClick;

    Button() = default;
    Button(const Button& o) : ComponentT<Button, Selectable>(o) {}

    // The engine's click handling: the primary button only, then Press().
    void OnPointerClick(const PointerEventData& e) override;
    // Calls the click listeners, if the button is shown, enabled and interactable now.
    void Press();
};

}  // namespace engine
