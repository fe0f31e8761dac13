#pragma once
// The player's finger as one simple pointer: pressed or not, where, and the start, every frame
// and the end of a press. A finger that lands on a user-interface control never reaches the
// board, for as long as it stays down; the mouse is off the board only while it is over one.
//
// Two readings: the touch reading wherever touches arrive, the mouse reading on a desktop that
// has given no touch so far. The first touch switches the service to touches for the rest of
// the run.
#include "core/Services/IInputService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class InputService : public engine::ComponentT<InputService>, public IInputService {
public:
    static inline ServiceSlot<IInputService>& Instance = ServiceSlot<IInputService>::Slot;

    // Asks the user interface whether a pointer (a finger id, or the mouse's pointer id) is over
    // one of its controls. The default asks the scene's event system and answers "not over one"
    // when there is none; a test or another UI layer may put its own answer here.
    using PointerOverControl = bool (*)(int pointerId);
    static bool AskEventSystem(int pointerId);
    static inline PointerOverControl IsPointerOverControl = &AskEventSystem;
    // The pointer id the mouse reading asks about.
    static int MousePointerId();

    engine::EventSource<engine::Vec2>& OnPressed() override { return _onPressed; }
    engine::EventSource<engine::Vec2>& OnHold() override { return _onHold; }
    engine::EventSource<engine::Vec2>& OnReleased() override { return _onReleased; }
    bool Enabled() const override { return _enabled; }
    // Off: the press in progress ends without OnReleased and nothing is read until it is on again.
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool IsPressed() const override { return _pressed; }
    engine::Vec2 Point() const override { return {_point.x, _point.y}; }

    // The two readings, each ending in ProcessInput. Public so that a test can drive one of them
    // whatever the engine's input reports.
    void TouchInput();
    void EditorInput();
    void ProcessInput(bool click);

protected:
    void OnCreate() override { Instance = this; }
    void OnStart() override { _enabled = true; }
    void OnUpdate() override;

private:
    engine::OwnedEvent<InputService, engine::Vec2> _onPressed, _onHold, _onReleased;
    bool _enabled = false;
    engine::Vec3 _point{0, 0, 0};
    bool _pressed = false;
    // A touch that began off the user interface is being followed.
    bool _allowTouch = false;
};
