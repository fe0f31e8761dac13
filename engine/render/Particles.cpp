/*
 * Spawns and moves particles on the CPU and measures the box they fill. OnUpdate hands the frame
 * time to Step, which ages, moves and drops living particles, then emits due bursts and the steady
 * rate through Emit and EmitOne. A clock, a cursor into the bursts and a fractional carry drive
 * the emission, and Play rewinds them unless the system is already playing. The cursor needs the
 * bursts in time order, so Play sorts them first. Positions are kept in world or local space, and
 * WorldPosition evens that out for the renderer.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
float UniformScale(const Transform& t) {
    Vec3 s = t.LossyScale();
    return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}
}  // namespace

float ParticleSystem::Random01() {
    // xorshift32: small, fast and independent of the game's stream.
    uint32_t x = state_ ? state_ : 0x9E3779B9u;
    // Zero would map to itself for ever, while a non-zero state never reaches zero through these
    // shifts.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    if (!playing_) {
        time_ = 0;
        nextBurst_ = 0;
        rateCarry_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::OnEnable() {
    state_ = seed ? seed : 1;
    if (playOnAwake) {
        // Makes Play rewind the clock and cursor even if the system was still playing when it was
        // disabled.
        playing_ = false;
        Play();
        // The bursts due at time 0 show on the first frame already.
        Step(0);
    }
}

void ParticleSystem::OnUpdate() { Step(Time::DeltaTime()); }

void ParticleSystem::Simulate(float seconds) {
    const float step = 1.0f / 60.0f;
    // 0.04 seconds runs as two steps of 1/60 and one of about 0.0067.
    while (seconds > 0) {
        float dt = std::min(step, seconds);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (space == SimulationSpace::World) return p.position;
    return GetTransform().TransformPoint(p.position);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    // Direction and offset in the object's frame; up is the emission axis.
    Vec3 dir(0, 1, 0), offset(0);
    const float u = Random01(), v = Random01();
    const float theta = 2 * kPi * u;
    switch (shape) {
        case EmitShape::Sphere:
        case EmitShape::Hemisphere: {
            // A height drawn evenly spreads directions evenly over the sphere's surface; drawing
            // an angle would crowd the poles.
            float z = shape == EmitShape::Sphere ? 2 * v - 1 : v;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(r * std::cos(theta), z, r * std::sin(theta));
            // The cube root fills the volume evenly instead of bunching particles at the centre.
            offset = dir * radius * std::cbrt(Random01());
            break;
        }
        case EmitShape::Cone: {
            // The square root evens out the density across the cone: at 25 degrees, v = 0.25 leans
            // 12.5 degrees.
            float a = glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)) * std::sqrt(v);
            dir = Vec3(std::sin(a) * std::cos(theta), std::cos(a), std::sin(a) * std::sin(theta));
            float rr = radius * std::sqrt(Random01());
            // Sharing theta with the direction makes particles lean outwards from where they start
            // on the disc.
            offset = Vec3(rr * std::cos(theta), 0, rr * std::sin(theta));
            break;
        }
        case EmitShape::Box:
            offset = Vec3((Random01() - 0.5f) * boxSize.x, (Random01() - 0.5f) * boxSize.y,
                          (Random01() - 0.5f) * boxSize.z);
            break;
    }
    const float speed = RangeOf(startSpeed);
    const Transform& t = GetTransform();
    if (space == SimulationSpace::World) {
        const float s = UniformScale(t);
        p.position = t.TransformPoint(offset);
        p.velocity = t.Rotation() * dir * speed * s;
        p.size = RangeOf(startSize) * s;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
        p.size = RangeOf(startSize);
    }
    p.rotation = Vec3(RangeOf(startRotation) * 0.25f, RangeOf(startRotation), RangeOf(startRotation));
    const float spin = RangeOf(angularSpeed);
    p.angularVelocity = Vec3(spin * (Random01() - 0.5f), spin * (Random01() - 0.5f), spin);
    // The floor keeps the renderer's age / lifetime from dividing by zero.
    p.lifetime = std::max(0.01f, RangeOf(startLifetime));
    p.color = startColorFromGradient ? startGradient.Evaluate(Random01())
                                     : LerpUnclamped(startColorA, startColorB, Random01());
    particles_.push_back(p);
}

void ParticleSystem::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // Age and move the living ones first, so that new ones start where they are emitted.
    const float damp = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    // Local velocities are scaled later by the object's transform, so the scale is applied here
    // just for world space.
    const float fall = gravity * dt * (space == SimulationSpace::World ? UniformScale(GetTransform()) : 1.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= fall;
        p.velocity *= damp;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;

    time_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
    if (rateOverTime > 0) {
        // At 10 per second and steps of 0.25, 2.5 emits 2 and carries 0.5, then 3.0 emits 3.
        rateCarry_ += rateOverTime * dt;
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    if (time_ >= duration) {
        if (loop) {
            // The next cycle has begun: its bursts up to now are due, those at 0 first.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            // With a duration of 1, a clock of 1.25 has wrapped to 0.25, so bursts up to 0.25 fire
            // again.
            nextBurst_ = 0;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
        } else {
            playing_ = false;
        }
    }
}

const ParticleSystem* ParticleSystemRenderer::System() const { return GetComponent<ParticleSystem>(); }

Bounds ParticleSystemRenderer::WorldBounds() const {
    const ParticleSystem* ps = System();
    Vec3 c = GetTransform().Position();
    // Starting from the object's position gives an empty system a point-sized box there.
    Bounds b{c, c};
    if (!ps) return b;
    for (const Particle& p : ps->Particles()) {
        Vec3 w = ps->WorldPosition(p);
        b.Encapsulate(w - Vec3(p.size));
        b.Encapsulate(w + Vec3(p.size));
    }
    return b;
}

}  // namespace engine
