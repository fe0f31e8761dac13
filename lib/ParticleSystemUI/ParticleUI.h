#pragma once
// One particle of a UI particle system: a plain value, copied out, advanced and written back
// each step.
#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace Tarvo::VFX::ParticleSystemUI {

struct ParticleUI {
    float PlaybackTime = 0;   // the system's playback time at birth
    float Lifetime = 0;       // seconds left; dead at 0 or below
    float StartLifetime = 0;
    float StartSpeed = 0;
    float StartSize = 0;
    float StartRotation = 0;  // degrees
    engine::Color StartColor = engine::Color::White();
    engine::Vec2 Position{0, 0};  // the graphic's local space, or the world when simulating in it
    float Size = 0;
    float Rotation = 0;       // degrees about the viewing axis
    engine::Color Color = engine::Color::White();
    engine::Vec2 Direction{0, 1};
    float Speed = 0;
    float AngularVelocity = 0;  // degrees per second
    bool IsBorn = true;         // until its first step

    bool IsAlive() const { return Lifetime > 0; }
    bool IsDead() const { return Lifetime <= 0; }
    // 0 at birth, 1 at death. A particle born without a lifetime is at its end.
    float NormalizedLifetime() const {
        if (!(StartLifetime > 0)) return 1;
        const float n = 1 - Lifetime / StartLifetime;
        return n < 0 ? 0 : (n > 1 ? 1 : n);
    }
};

}  // namespace Tarvo::VFX::ParticleSystemUI
