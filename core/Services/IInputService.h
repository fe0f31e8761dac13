#pragma once
// The player's finger (or the mouse): pressed state, pointer point, and press/hold/release events
// carrying the pointer point.
#include "engine/core/Math.h"
#include "engine/events/Event.h"

class IInputService {
public:
    virtual ~IInputService() = default;

    virtual engine::EventSource<engine::Vec2>& OnPressed() = 0;
    virtual engine::EventSource<engine::Vec2>& OnHold() = 0;
    virtual engine::EventSource<engine::Vec2>& OnReleased() = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsPressed() const = 0;
    virtual engine::Vec2 Point() const = 0;
};
