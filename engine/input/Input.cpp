/*
 * Turns raw touch, mouse and key events into a state that stays fixed for a frame. The Queue calls
 * and ReleaseAll append to lists in the shared `g`, and BeginFrame applies those lists, so the
 * getters see queued events only after the next BeginFrame. Where a press and its release arrive
 * together, BeginFrame keeps the release queued for the following frame. Nothing here locks `g`,
 * so queueing, BeginFrame and reads must not overlap across threads.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
struct RawTouch {
    int id;
    TouchPhase phase;
    Vec2 pos;
};
// A `button` of -1 marks a plain move, where `down` has no meaning; sharing one list keeps moves
// and clicks in order.
struct RawButton {
    int button;
    bool down;
    Vec2 pos;
};
struct State {
    std::vector<Touch> touches;
    std::vector<RawTouch> queuedTouches;
    std::vector<RawButton> queuedButtons;
    Vec2 mouse{0, 0};
    std::array<bool, 3> held{}, down{}, up{};
    bool touchSupported = false;
    Vec2 lastTouch{0, 0};
    bool mousePresent = true;
    std::array<bool, static_cast<size_t>(Key::Count)> keyDown{}, queuedKeys{};
};
State g;
}  // namespace

int Input::TouchCount() { return static_cast<int>(g.touches.size()); }
Touch Input::GetTouch(int i) {
    // An index out of range gives a default Touch, whose phase is Began, so check TouchCount
    // first.
    if (i < 0 || i >= TouchCount()) return {};
    return g.touches[static_cast<size_t>(i)];
}
bool Input::TouchSupported() { return g.touchSupported; }
void Input::SetTouchSupported(bool s) { g.touchSupported = s; }
Vec3 Input::MousePosition() { return {g.mouse.x, g.mouse.y, 0}; }
Vec3 Input::PointerPosition() {
    if (!g.touches.empty()) return {g.touches.front().position, 0};
    if (g.touchSupported) return {g.lastTouch, 0};
    return MousePosition();
}
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && g.held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && g.down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && g.up[static_cast<size_t>(b)]; }
bool Input::MousePresent() { return g.mousePresent; }
bool Input::GetKeyDown(Key k) { return k < Key::Count && g.keyDown[static_cast<size_t>(k)]; }
void Input::QueueKeyDown(Key k) {
    if (k < Key::Count) g.queuedKeys[static_cast<size_t>(k)] = true;
}

// Only queues the releases: held buttons and fingers still read as down until the next BeginFrame.
void Input::ReleaseAll() {
    for (size_t b = 0; b < g.held.size(); ++b)
        if (g.held[b]) g.queuedButtons.push_back({static_cast<int>(b), false, g.mouse});
    for (const Touch& t : g.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            g.queuedTouches.push_back({t.fingerId, TouchPhase::Canceled, t.position});
}

// Touch support switches on at once, without waiting for BeginFrame.
void Input::QueueTouch(int id, TouchPhase phase, Vec2 pos) {
    g.queuedTouches.push_back({id, phase, pos});
    g.touchSupported = true;
}
void Input::QueueMouseMove(Vec2 pos) { g.queuedButtons.push_back({-1, false, pos}); }
void Input::QueueMouseButton(int b, bool down, Vec2 pos) {
    // Other buttons are dropped here, which keeps -1 free for moves and BeginFrame's array indexes
    // in range.
    if (b >= 0 && b < 3) g.queuedButtons.push_back({b, down, pos});
}

void Input::BeginFrame() {
    // Touches that ended last frame are gone; the others start as stationary.
    g.touches.erase(std::remove_if(g.touches.begin(), g.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended ||
                                              t.phase == TouchPhase::Canceled;
                                   }),
                    g.touches.end());
    for (Touch& t : g.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // A finger that went down this frame is seen down for this whole frame: whatever else it
    // did waits for the next one, so a quick tap still shows a press, then a release.
    std::vector<RawTouch> later;
    for (const RawTouch& r : g.queuedTouches) {
        auto it = std::find_if(g.touches.begin(), g.touches.end(),
                               [&](const Touch& t) { return t.fingerId == r.id; });
        // Once one event of a finger is held back, its later ones follow it to keep their order;
        // other fingers go on as usual.
        if (std::any_of(later.begin(), later.end(), [&](const RawTouch& l) { return l.id == r.id; })) {
            later.push_back(r);
            continue;
        }
        if (r.phase == TouchPhase::Began) {
            if (it != g.touches.end()) continue;  // already down: a duplicate press
            g.touches.push_back({r.id, r.pos, {0, 0}, TouchPhase::Began});
            continue;
        }
        if (it == g.touches.end()) continue;
        if (it->phase == TouchPhase::Began &&
            (r.phase == TouchPhase::Ended || r.phase == TouchPhase::Canceled)) {
            later.push_back(r);
            continue;
        }
        // Deltas add up over the frame: moves from x 10 to 14 to 19 give 4 + 5 = 9. The delta must
        // be taken before the position is overwritten.
        it->deltaPosition += r.pos - it->position;
        it->position = r.pos;
        if (r.phase == TouchPhase::Ended || r.phase == TouchPhase::Canceled) it->phase = r.phase;
        else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    }
    g.queuedTouches = std::move(later);
    // Remembered for PointerPosition, which falls back to it once the list is empty.
    if (!g.touches.empty()) g.lastTouch = g.touches.front().position;

    // A key reads as down for one frame, however often it was queued.
    g.keyDown = g.queuedKeys;
    g.queuedKeys.fill(false);

    g.down.fill(false);
    g.up.fill(false);
    // Same for a click within one frame: pressed this frame, released the next. Mouse events
    // keep their order, so everything after a held-back release waits with it.
    std::vector<RawButton> laterButtons;
    for (const RawButton& b : g.queuedButtons) {
        if (!laterButtons.empty()) {
            laterButtons.push_back(b);
            continue;
        }
        if (b.button < 0) {  // a move
            g.mouse = b.pos;
            continue;
        }
        auto i = static_cast<size_t>(b.button);
        // `down` was cleared above, so it is set only by a press applied in this call. With press,
        // move, release queued together, the first two apply now and the release waits.
        if (!b.down && g.down[i]) {
            laterButtons.push_back(b);
            continue;
        }
        g.mouse = b.pos;
        // A repeated press or release changes no flags and only moves the mouse.
        if (b.down && !g.held[i]) {
            g.held[i] = true;
            g.down[i] = true;
        } else if (!b.down && g.held[i]) {
            g.held[i] = false;
            g.up[i] = true;
        }
    }
    g.queuedButtons = std::move(laterButtons);
}

// Also discards events still queued and turns touch support off.
void Input::Reset() { g = State{}; }

}  // namespace engine
