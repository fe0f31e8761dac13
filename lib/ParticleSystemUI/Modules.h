#pragma once
// The settings of a UI particle system, one plain record per module, with the values a new
// system starts with.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Curve.h"
#include "engine/resources/Gradient.h"
#include "engine/ui/UiTexture.h"
#include "lib/ParticleSystemUI/MinMax.h"

namespace Tarvo::VFX::ParticleSystemUI {

struct MainModule {
    float Duration = 5;  // one cycle, seconds
    bool Looping = true;
    MinMaxCurve StartLifetime{5};
    MinMaxCurve StartSpeed{5};
    MinMaxCurve StartSize{1};
    MinMaxCurve StartRotation{0};
    MinMaxGradient StartColor{engine::Color::White()};
    MinMaxCurve GravityModifier{0};  // kept for the settings; the simulation has no gravity
    float SimulationSpeed = 1;
    bool WorldSpace = false;
    bool UseUnscaledTime = false;
    bool AutoRandomSeed = true;
    int32_t RandomSeed = 0;
    bool PlayOnAwake = true;
    int32_t MaxParticles = 100;
};

class EmissionBurst {
public:
    float Time = 0;        // cycle time from which it may fire
    int32_t Count = 30;    // particles per firing
    int32_t Cycles = 1;    // firings per cycle
    float Interval = 0.01f;  // least cycle time between firings

    EmissionBurst() = default;
    EmissionBurst(float time, int32_t count, int32_t cycles = 1, float interval = 0.01f)
        : Time(time), Count(count), Cycles(cycles), Interval(interval) {}

    // Fires (and counts the firing) when the cycle time allows it.
    bool Emit(float time) {
        if (time >= Time && _cycles < Cycles && time - _lastEmitTime >= Interval) {
            _cycles += 1;
            _lastEmitTime = time;
            return true;
        }
        return false;
    }
    void Reset() {
        _cycles = 0;
        _lastEmitTime = 0;
    }
    int32_t FiredThisCycle() const { return _cycles; }

private:
    int32_t _cycles = 0;
    float _lastEmitTime = 0;
};

struct EmissionModule {
    bool Enabled = true;
    MinMaxCurve Rate{10};  // particles per second, by normalized cycle time
    std::vector<EmissionBurst> Bursts;
};

enum class ShapeType { Edge = 0, Circle = 1, Box = 2 };

struct ShapeModule {
    bool Enabled = true;
    ShapeType Type = ShapeType::Circle;
    bool RectVolume = false;  // the extent from the graphic's rectangle
    float Radius = 100;       // half the edge, or the circle's radius
    engine::Vec2 Size{100, 100};
};

struct ColorOverLifetimeModule {
    bool Enabled = false;
    engine::Gradient Color;  // replaces the colour by normalized age
};

struct SizeOverLifetimeModule {
    bool Enabled = false;
    engine::AnimationCurve Size;  // added to the start size by normalized age
};

struct RotationOverLifetimeModule {
    bool Enabled = false;
    MinMaxCurve Rotation{0};  // degrees per second by normalized age
};

struct LimitVelocityOverLifetimeModule {
    bool Enabled = false;
    MinMaxCurve Speed{1};  // the limit by normalized age
    float Dampen = 0;      // fraction of the start speed lost per second
};

struct RendererModule {
    float PPU = 100;  // quad pixels per unit of particle size
    int Icon = engine::UiTextures::kWhite;  // the texture of every quad
    bool RectSize = false;  // quads sized from the graphic's rectangle
};

}  // namespace Tarvo::VFX::ParticleSystemUI
