#pragma once
// A particle effect inside the user interface: a graphic whose mesh is one textured quad per
// live particle, so that particles are drawn, ordered and clipped by masks like any other
// control of the screen. It runs its own small 2D simulation in the graphic's plane, driven each
// frame while playing: emission by rate and by bursts in repeating cycles, a birth shape, colour,
// size and spin over each particle's life and a speed limit.
//
// Settings are checked before every step: a value that cannot work (a curve or gradient without
// keys, a NaN or negative rate, lifetime, duration or speed) is logged once with the object's
// name and replaced by a sound default, and the particle count never exceeds MaxParticles (itself
// held to MAX_PARTICLES_CEILING).
#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"
#include "lib/ParticleSystemUI/Modules.h"
#include "lib/ParticleSystemUI/ParticleRandom.h"
#include "lib/ParticleSystemUI/ParticleUI.h"

namespace Tarvo::VFX::ParticleSystemUI {

class ParticleSystemUI : public engine::ComponentT<ParticleSystemUI, engine::Graphic> {
public:
    static constexpr int MAX_PARTICLES_CEILING = 10000;

    MainModule Main;
    EmissionModule Emission;
    ShapeModule Shape;
    ColorOverLifetimeModule ColorOverLifetime;
    SizeOverLifetimeModule SizeOverLifetime;
    RotationOverLifetimeModule RotationOverLifetime;
    LimitVelocityOverLifetimeModule LimitVelocityOverLifetime;
    RendererModule Renderer;

    void Play() { _isPlaying = true; }
    // Particles freeze and stay drawn.
    void Pause() { _isPlaying = false; }
    // Empties the system and rearms its bursts; the generator carries on where it was.
    void Stop();
    bool IsPlaying() const { return _isPlaying; }
    void ResetSystem();
    void ResetBursts();

    // At the emitter's origin: the graphic's world position when simulating in world space.
    void Emit(int count);
    void Emit(int count, engine::Vec2 position);
    // Advances by dt seconds of frame time (times SimulationSpeed).
    void Simulate(float dt);

    int cycle() const;
    float cycleTime() const;
    float normalizedCycleTime() const;
    float randomValue();
    float RandomRange(float min, float max);
    engine::Color RandomColors(const engine::Color& a, const engine::Color& b);
    static bool Culled(const ParticleUI& particle) { return particle.Lifetime <= 0 || particle.Color.a <= 0; }

    float GetValueFromMinMaxCurve(const MinMaxCurve& curve, float t);
    float GetValueFromMinMaxCurveCycle(const MinMaxCurve& curve) {
        return GetValueFromMinMaxCurve(curve, normalizedCycleTime());
    }
    engine::Color GetColorFromMinMaxGradient(const MinMaxGradient& gradient);

    const std::vector<ParticleUI>& Particles() const { return _particles; }
    float PlaybackTime() const { return _playbackTime; }
    int MainTexture() const override { return Renderer.Icon; }
    // Particles never take the pointer.
    bool Raycast(engine::Vec2) const override { return false; }

    // Copies start afresh: no particles, their own generator, playing if PlayOnAwake.
    ParticleSystemUI() = default;
    ParticleSystemUI(const ParticleSystemUI& other);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnPopulateMesh(engine::UiMesh& mesh) override;

private:
    void CheckRandom();
    // Logs and mends what cannot work, once per problem and object.
    void CheckSettings();
    void Warn(unsigned flag, const char* what);
    void EmitAt(int count, engine::Vec2 position);
    void EmissionModuleJob();
    bool CanEmit();
    void ProcessParticle(ParticleUI& p);
    void ShapeModuleJob(ParticleUI& p);
    engine::Vec2 Base() const;
    int Cap() const;

    std::vector<ParticleUI> _particles;
    float _deltaTime = 0;
    float _playbackTime = 0;
    float _lastEmitTime = 0;
    std::unique_ptr<ParticleRandom> _random;
    bool _isPlaying = false;
    int _lastCycle = 0;
    unsigned _warned = 0;
};

}  // namespace Tarvo::VFX::ParticleSystemUI
