#include "presentation/InputService.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::TouchPhase;

bool InputService::AskEventSystem(int pointerId) {
    // Scenes without an event system have no controls to be over.
    engine::EventSystem* events = engine::EventSystem::Current();
    return events && events->IsPointerOverGameObject(pointerId);
}

int InputService::MousePointerId() { return engine::EventSystem::kMouseLeft; }

void InputService::OnUpdate() {
    if (!_enabled) {
        // Silently: whoever switched input off is not told that the press ended.
        _pressed = false;
        return;
    }
    if (Input::TouchSupported()) TouchInput();
    else EditorInput();
}

void InputService::TouchInput() {
    bool click = false;
    const int touches = Input::TouchCount();
    if (_allowTouch) {
        // Once accepted, the press lasts while any finger is down, whichever was first.
        click = touches > 0;
    } else if (touches > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        // The user interface is asked only as a touch begins: a finger that lands on a button
        // belongs to the button until it lifts, wherever it slides.
        const bool overControl = IsPointerOverControl && IsPointerOverControl(Input::GetTouch(0).fingerId);
        _allowTouch = !overControl;
        click = !overControl;
    } else {
        _allowTouch = false;
    }
    _point = {0, 0, 0};
    if (click) {
        const engine::Vec2 p = Input::GetTouch(0).position;
        _point.x = p.x;
        _point.y = p.y;
    } else {
        _allowTouch = false;
    }
    ProcessInput(click);
}

void InputService::EditorInput() {
    // The mouse asks every frame: dragging the held button onto a control ends the press, and
    // moving it off the control again presses again.
    const bool click = Input::GetMouseButton(0) && !(IsPointerOverControl && IsPointerOverControl(MousePointerId()));
    _point = Input::MousePosition();
    ProcessInput(click);
}

void InputService::ProcessInput(bool click) {
    // _pressed changes after the events: their handlers still see the state before the change.
    if (click) {
        if (!_pressed) _onPressed.Raise(Point());
        _onHold.Raise(Point());
        _pressed = true;
    } else if (_pressed) {
        _onReleased.Raise(Point());
        _pressed = false;
    }
}
