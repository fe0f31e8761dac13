#pragma once
// A float with a default value and at most one time-limited modifier on top of it (a boost, a
// slow-down). Value reads the default through the modifier while the game clock is below the
// modifier's stop time; a new modifier replaces the old one, they never stack. Only changes of
// the default value are announced, never a modifier starting or running out.
#include <memory>

#include "engine/events/Event.h"
#include "engine/resources/Curve.h"
#include "lib/Observables/FloatModifier.h"

namespace Tarvo::Utils {

class ObservableModifiedFloat {
public:
    engine::OwnedEvent<ObservableModifiedFloat, float> OnUpdatedEvent;
    // Never null: the neutral modifier, stopped at 0, until one is installed.
    std::shared_ptr<FloatModifier> modifier = std::make_shared<FloatModifier>(0.0f, 0.0f);

    ObservableModifiedFloat() = default;
    explicit ObservableModifiedFloat(float defaultValue);
    virtual ~ObservableModifiedFloat() = default;
    ObservableModifiedFloat(const ObservableModifiedFloat&) = delete;
    ObservableModifiedFloat& operator=(const ObservableModifiedFloat&) = delete;

    // On the game clock (engine::Time::TimeSinceStart).
    virtual float Value() const;
    // The same at a given clock reading.
    float ValueAt(float now) const;
    virtual float DefaultValue() const { return _value; }
    // A NaN is refused with a warning and the default kept: a NaN default would read NaN
    // through every modifier and could never be told apart from itself again.
    virtual void SetDefaultValue(float v);

    // Installs a modifier running from currentTime (on the clock Value reads) for duration.
    void IncrementModifier(float value, float duration, float currentTime);
    void MultiplyModifier(float value, float duration, float currentTime);
    // The curved multiplier runs from the game clock's current reading; the overload takes the
    // start time as the other two installers do.
    void CurvedMultiplyModifier(float multiplier, float duration, const engine::AnimationCurve& curve);
    void CurvedMultiplyModifier(float multiplier, float duration, const engine::AnimationCurve& curve,
                                float currentTime);

private:
    float _value = 0;
};

}  // namespace Tarvo::Utils
