#pragma once
// The event system: each frame it reads the pointers from engine::Input (touches, or the mouse
// when no finger is down), finds the topmost control under each, keeps each pointer's hover
// target, and sends enter, exit, down, up and click notifications. A scene provides one; the
// first shown one is Current().
//
// Whoever asks first in a frame has that frame's input processed for it, so a question asked
// from any per-frame step ("is this finger over a control?") sees this frame's touches, whatever
// order the components run in.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventSystem : public ComponentT<EventSystem> {
public:
    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;

    static EventSystem* Current();

    // The pointer's last hover target is a control. Touches use their finger id, the mouse
    // kMouseLeft. A finger that has lifted is over nothing.
    bool IsPointerOverGameObject(int pointerId = kMouseLeft);
    // The topmost control under the pointer at this frame's processing, or null.
    SceneObject* HoverTarget(int pointerId = kMouseLeft);
    // Every control under a screen point, topmost first.
    std::vector<UiRaycastHit> RaycastAll(Vec2 screen) const { return Canvas::RaycastAll(screen); }

    // Processes this frame's input, once per frame.
    void Process();

    EventSystem() = default;
    EventSystem(const EventSystem& o) : ComponentT<EventSystem>(o) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override { Process(); }

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<SceneObject>> hovered;  // the hover target and its parents
    };

    Pointer& GetPointer(int id);
    void Press(Pointer& p, SceneObject* target, bool hover);
    void Release(Pointer& p, SceneObject* target);
    void HoverTo(Pointer& p, SceneObject* target);
    // The topmost control under the point. The controls are hit-tested again only when the point
    // moved or the interface changed since the last answer: a pointer resting over a standing
    // interface costs nothing.
    SceneObject* TopmostAt(Vec2 screen);
    // Whether the last answer still stands after controls were turned or scaled (an animation):
    // it does when none of them carries the target or covers the point now.
    bool StandsAfterMoves(Vec2 screen, const SceneObject* target, uint64_t since) const;

    std::map<int, Pointer> pointers_;
    int processedFrame_ = -1;
    struct LastHit {
        bool valid = false;
        Vec2 at{0, 0};
        uint64_t changes = 0, moves = 0, layouts = 0;
        Ref<SceneObject> target;
    } lastHit_;
};

}  // namespace engine
