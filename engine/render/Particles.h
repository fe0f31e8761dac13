#pragma once
// 3D particle effects: ParticleSystem simulates (bursts, a steady rate, speed, gravity, drag,
// size and colour over each particle's life) and ParticleSystemRenderer draws what it holds,
// as camera-facing sprites or as small meshes lit like everything else. Simulation uses its own
// random stream, so that an effect never shifts the game's random draws.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Curve.h"
#include "engine/resources/Gradient.h"

namespace engine {

struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
};

enum class EmitShape { Sphere, Hemisphere, Cone, Box };
enum class SimulationSpace { World, Local };

struct ParticleBurst {
    float time = 0;
    int count = 10;
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Vec3 rotation{0};         // degrees, Euler (z, x, y)
    Vec3 angularVelocity{0};  // degrees per second
    float size = 1;
    float age = 0;
    float lifetime = 1;
    Color color = Color::White();
};

class ParticleSystem : public ComponentT<ParticleSystem> {
public:
    // Main settings.
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    MinMax startLifetime{0.6f, 1.0f};
    MinMax startSpeed{2.0f, 4.0f};
    MinMax startSize{0.15f, 0.3f};
    MinMax startRotation{0.0f, 360.0f};
    MinMax angularSpeed{0.0f, 0.0f};
    // Each particle starts with a colour blended at random between these two.
    Color startColorA = Color::White();
    Color startColorB = Color::White();
    // Optional: picks the start colour at random along the gradient instead.
    bool startColorFromGradient = false;
    Gradient startGradient;
    float gravity = 0;   // world units per second squared, downwards
    float drag = 0;      // fraction of speed lost per second
    int maxParticles = 300;
    SimulationSpace space = SimulationSpace::World;

    // Emission.
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts{{0.0f, 20}};

    // Shape.
    EmitShape shape = EmitShape::Sphere;
    float radius = 0.1f;
    float coneAngle = 25.0f;        // degrees around the object's up axis
    Vec3 boxSize{1, 1, 1};

    // Over each particle's life (0 at birth, 1 at death).
    bool useSizeOverLifetime = false;
    AnimationCurve sizeOverLifetime;
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;  // multiplies the start colour

    uint32_t seed = 1;

    void Play();
    void Stop();    // stops emitting; living particles run out
    void Clear();   // removes living particles
    void Emit(int count);
    // Runs the simulation forward by `seconds` in small steps (previews, tests).
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Where particles are in world space (local particles go through the object's transform).
    Vec3 WorldPosition(const Particle& p) const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Step(float dt);
    void EmitOne();
    float Random01();
    float RangeOf(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
    size_t nextBurst_ = 0;
    uint32_t state_ = 1;
};

enum class ParticleRenderMode { Billboard, Mesh };

class ParticleSystemRenderer : public ComponentT<ParticleSystemRenderer, Renderer> {
public:
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    // Drawn per particle in Mesh mode, scaled by the particle's size.
    MeshPtr mesh;

    Bounds WorldBounds() const override;
    RendererKind Kind() const override { return RendererKind::Particles; }
    // The particle system on the same object, or null.
    const ParticleSystem* System() const;
};

}  // namespace engine
