#pragma once
// Editor values that may be constant, curved or random: a min-max curve gives a float, a
// min-max gradient a colour. Which of the stored values are used depends on the mode; the
// particle system evaluates them (ParticleSystemUI::GetValueFromMinMaxCurve and its sisters),
// since the random modes draw from that system's own generator.
#include <utility>

#include "engine/resources/Color.h"
#include "engine/resources/Curve.h"
#include "engine/resources/Gradient.h"

namespace Tarvo::VFX::ParticleSystemUI {

enum class MinMaxCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

struct MinMaxCurve {
    MinMaxCurveMode mode = MinMaxCurveMode::Constant;
    float constant = 0;
    engine::AnimationCurve curve;
    engine::AnimationCurve curveMin;
    engine::AnimationCurve curveMax;
    float constantMin = 0;
    float constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value) {}  // NOLINT: a constant reads as the number it is
    static MinMaxCurve Curved(engine::AnimationCurve c) {
        MinMaxCurve m;
        m.mode = MinMaxCurveMode::Curve;
        m.curve = std::move(c);
        return m;
    }
    static MinMaxCurve Between(float min, float max) {
        MinMaxCurve m;
        m.mode = MinMaxCurveMode::TwoConstants;
        m.constantMin = min;
        m.constantMax = max;
        return m;
    }
    static MinMaxCurve BetweenCurves(engine::AnimationCurve min, engine::AnimationCurve max) {
        MinMaxCurve m;
        m.mode = MinMaxCurveMode::TwoCurves;
        m.curveMin = std::move(min);
        m.curveMax = std::move(max);
        return m;
    }
};

// RandomColor is not supported and evaluates to magenta, so that it shows at once.
enum class MinMaxGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };

struct MinMaxGradient {
    MinMaxGradientMode mode = MinMaxGradientMode::Color;
    engine::Color color = engine::Color::White();
    engine::Gradient gradient;
    engine::Color colorMin = engine::Color::White();
    engine::Color colorMax = engine::Color::White();
    engine::Gradient gradientMin;
    engine::Gradient gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(const engine::Color& c) : color(c) {}  // NOLINT: a colour reads as itself
    static MinMaxGradient Between(const engine::Color& min, const engine::Color& max) {
        MinMaxGradient g;
        g.mode = MinMaxGradientMode::TwoColors;
        g.colorMin = min;
        g.colorMax = max;
        return g;
    }
    static MinMaxGradient Over(engine::Gradient over) {
        MinMaxGradient g;
        g.mode = MinMaxGradientMode::Gradient;
        g.gradient = std::move(over);
        return g;
    }
};

}  // namespace Tarvo::VFX::ParticleSystemUI
