#pragma once
// What the event system tells controls about pointers. A component receives a notification by
// implementing its handler interface; the event system looks for handlers on the object under
// the pointer and then up its parents, and only shown, enabled components receive them.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    int pointerId = -1;  // a touch's finger id; -1, -2, -3 for the mouse's buttons
    PointerButton button = PointerButton::Left;
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    int clickCount = 0;
    float clickTime = 0;  // real seconds since start-up
    Ref<SceneObject> pointerEnter;    // topmost control under the pointer
    Ref<SceneObject> pointerPress;    // object that took the press
    Ref<SceneObject> pointerClick;    // click handler found at the press
    Ref<SceneObject> rawPointerPress; // object hit at the press, handler or not
    bool eligibleForClick = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace engine
