#pragma once
// One input state per frame: touches (id, phase, position) and the mouse. The window driver or a
// scripted timeline queues raw events; BeginFrame turns them into this frame's state.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game listens to. The window driver keeps the ones it handles itself (F11).
enum class Key { Escape, M, Count };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool TouchSupported();
    static void SetTouchSupported(bool supported);

    static Vec3 MousePosition();
    // Where the player points: the first listed touch while a finger is down; on a touch screen
    // with no finger down, where the last touch was; otherwise the mouse.
    static Vec3 PointerPosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool MousePresent();
    // Pressed during this frame.
    static bool GetKeyDown(Key key);

    // Driver side. Positions are screen pixels from the bottom-left corner.
    static void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void QueueMouseMove(Vec2 position);
    static void QueueMouseButton(int button, bool down, Vec2 position);
    static void QueueKeyDown(Key key);
    // The pointer left the window or the window lost focus: a held button or finger is let go
    // where it was, so a drag released outside the window ends.
    static void ReleaseAll();
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
