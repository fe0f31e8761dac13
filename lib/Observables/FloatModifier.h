#pragma once
// Time-limited changes to a float reading: a modifier applies while the clock is below its
// TimeToStop. The base class leaves the reading as it is; the others multiply it, add to it, or
// blend towards a multiple of it along a curve.
#include "engine/resources/Curve.h"

namespace Tarvo::Utils {

class FloatModifier {
public:
    float Value = 0;       // the factor or the increment
    float TimeToStop = 0;  // on the game clock; 0 until an installer sets it
    float Duration = 0;

    FloatModifier() = default;
    FloatModifier(float value, float duration) : Value(value), Duration(duration) {}
    virtual ~FloatModifier() = default;

    virtual float Sample(float input) { return input; }
};

class FloatMultiplier : public FloatModifier {
public:
    using FloatModifier::FloatModifier;
    float Sample(float input) override { return Value * input; }
};

class FloatIncrement : public FloatModifier {
public:
    using FloatModifier::FloatModifier;
    float Sample(float input) override { return Value + input; }
};

// Blends from the plain reading (curve 0) to Value times it (curve 1) by the curve's value at
// the modifier's progress t, from 0 when it starts to 1 when it stops.
class FloatCurvedMultiplier : public FloatModifier {
public:
    engine::AnimationCurve Curve;
    float t = 0;    // the progress of the last Sample
    float mod = 0;  // Value × input - input, of the last Sample

    FloatCurvedMultiplier(float multiplier, float duration, engine::AnimationCurve curve)
        : FloatModifier(multiplier, duration), Curve(std::move(curve)) {}

    float Sample(float input) override;
    // The same at a given clock reading (Sample reads the game clock).
    float SampleAt(float input, float now);
};

}  // namespace Tarvo::Utils
