/*
 * Works out the current reading of a float from its default and the installed modifier. Each
 * installer builds a fresh modifier, stamps its stop time and swaps it in; a reading compares the
 * clock with that stop time, then samples the modifier or falls back to the default. Start times
 * and readings have to come from the same clock.
 */
#include "lib/Observables/ObservableModifiedFloat.h"

#include <cmath>

#include "engine/time/Time.h"
#include "presentation/Debug.h"

namespace Tarvo::Utils {

float FloatCurvedMultiplier::Sample(float input) { return SampleAt(input, engine::Time::TimeSinceStart()); }

float FloatCurvedMultiplier::SampleAt(float input, float now) {
    // A modifier of no length is at its end at once rather than dividing by zero.
    t = Duration > 0 ? 1 - (TimeToStop - now) / Duration : 1;
    // mod is the multiplier's full effect, and the curve decides how much of it applies: input 10,
    // Value 2 and a curve reading of 0.5 give 10 * 0.5 + 10 = 15.
    mod = Value * input - input;
    return mod * Curve.Evaluate(t) + input;
}

ObservableModifiedFloat::ObservableModifiedFloat(float defaultValue) : _value(defaultValue) {
    if (std::isnan(_value)) {
        Debug::LogWarning("ObservableModifiedFloat: a NaN default value; it starts at 0 instead");
        _value = 0;
    }
}

float ObservableModifiedFloat::Value() const { return ValueAt(engine::Time::TimeSinceStart()); }

float ObservableModifiedFloat::ValueAt(float now) const {
    if (now < modifier->TimeToStop) {
        // The curved modifier needs the reading passed in; its plain Sample would take the game
        // clock and ignore now.
        if (auto* curved = dynamic_cast<FloatCurvedMultiplier*>(modifier.get())) return curved->SampleAt(_value, now);
        return modifier->Sample(_value);
    }
    return _value;
}

void ObservableModifiedFloat::SetDefaultValue(float v) {
    if (std::isnan(v)) {
        Debug::LogWarning(Tarvo::Utils::ExtensionMethods::Format("ObservableModifiedFloat: a NaN default value is ignored; it stays {0}",
                                               _value));
        return;
    }
    if (v == _value) return;
    // Stored before the event is raised, so a listener that reads the default back gets the new
    // value.
    _value = v;
    OnUpdatedEvent.Raise(v);
}

void ObservableModifiedFloat::IncrementModifier(float value, float duration, float currentTime) {
    auto m = std::make_shared<FloatIncrement>(value, duration);
    m->TimeToStop = duration + currentTime;
    modifier = std::move(m);
}

void ObservableModifiedFloat::MultiplyModifier(float value, float duration, float currentTime) {
    auto m = std::make_shared<FloatMultiplier>(value, duration);
    m->TimeToStop = duration + currentTime;
    modifier = std::move(m);
}

void ObservableModifiedFloat::CurvedMultiplyModifier(float multiplier, float duration,
                                                     const engine::AnimationCurve& curve) {
    CurvedMultiplyModifier(multiplier, duration, curve, engine::Time::TimeSinceStart());
}

void ObservableModifiedFloat::CurvedMultiplyModifier(float multiplier, float duration,
                                                     const engine::AnimationCurve& curve, float currentTime) {
    auto m = std::make_shared<FloatCurvedMultiplier>(multiplier, duration, curve);
    m->TimeToStop = duration + currentTime;
    modifier = std::move(m);
}

}  // namespace Tarvo::Utils
