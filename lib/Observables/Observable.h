#pragma once
// A value that announces its real changes: first OnUpdatedEvent with the new value, then
// OnChangedEvent with the new and the old one. Writing the value it already holds announces
// nothing, so a screen can subscribe instead of reading the value every frame.
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/events/Event.h"

namespace Tarvo::Utils {

template <class T>
class Observable {
public:
    engine::OwnedEvent<Observable, T> OnUpdatedEvent;
    engine::OwnedEvent<Observable, T, T> OnChangedEvent;  // (new value, old value)

    Observable() = default;
    explicit Observable(T defaultValue) : _value(std::move(defaultValue)) {}
    virtual ~Observable() = default;
    // The events belong to this object: a copy starts without subscribers.
    Observable(const Observable& other) : _value(other._value) {}
    Observable& operator=(const Observable& other) {
        _value = other._value;
        return *this;
    }

    virtual const T& Value() const { return _value; }
    virtual void SetValue(T v) {
        if (Same(_value, v)) return;
        T old = std::move(_value);
        _value = v;
        OnUpdatedEvent.Raise(v);
        OnChangedEvent.Raise(std::move(v), std::move(old));
    }

    // Stores without comparing and without events: the next real change is measured from here.
    void SetSilent(T v) { _value = std::move(v); }

    operator const T&() const { return Value(); }

private:
    // Equality as the value type defines it, except that a float NaN equals NaN: a value stuck
    // at NaN is not a change on every write.
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b)) return true;
        }
        return a == b;
    }

    T _value{};
};

}  // namespace Tarvo::Utils
