/*
 * Runs a particle system drawn as UI quads: it emits, ages, moves and removes particles, and fills
 * the mesh from those left. OnUpdate hands the frame's time to Simulate, which mends the settings,
 * advances _playbackTime, emits and then processes the particles; OnPopulateMesh turns the same
 * list into quads. Cycles, burst resets, emission gaps and ages are all measured on _playbackTime.
 * CheckSettings has to run before emission and processing, which divide by the duration and
 * evaluate curves without testing them.
 */
#include "lib/ParticleSystemUI/ParticleSystemUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "lib/ParticleSystemUI/ParticleSystemUIExtensions.h"
#include "presentation/Debug.h"

namespace Tarvo::VFX::ParticleSystemUI {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

enum Problem : unsigned {
    kDuration = 1u << 0,
    kMaxParticles = 1u << 1,
    kSimulationSpeed = 1u << 2,
    kNoKeys = 1u << 3,
    kRate = 1u << 4,
    kLifetime = 1u << 5,
    kValue = 1u << 6,
    kDelta = 1u << 7,
    kBurst = 1u << 8,
    kRenderer = 1u << 9,
};

bool Finite(float v) { return std::isfinite(v); }

// A curve in a mode that reads a keyless curve gets one key holding `fallback`.
bool MendCurve(engine::AnimationCurve& c, float fallback) {
    if (!c.keys.empty()) return false;
    c.keys.push_back({0, fallback, 0, 0});
    return true;
}

// Only the curves the current mode reads are touched, so an unused empty curve raises no warning;
// it is mended once the mode is switched to it.
bool MendMinMax(MinMaxCurve& m, float fallback) {
    bool mended = false;
    if (m.mode == MinMaxCurveMode::Curve) mended |= MendCurve(m.curve, fallback);
    if (m.mode == MinMaxCurveMode::TwoCurves) {
        mended |= MendCurve(m.curveMin, fallback);
        mended |= MendCurve(m.curveMax, fallback);
    }
    return mended;
}

bool MendGradient(engine::Gradient& g) {
    // Both kinds of key are needed, and a kind already present is kept: colours without alpha keys
    // only gain an opaque alpha key.
    if (!g.colorKeys.empty() && !g.alphaKeys.empty()) return false;
    if (g.colorKeys.empty()) g.colorKeys.push_back({engine::Color::White(), 0});
    if (g.alphaKeys.empty()) g.alphaKeys.push_back({1, 0});
    return true;
}

bool MendMinMaxGradient(MinMaxGradient& m) {
    bool mended = false;
    if (m.mode == MinMaxGradientMode::Gradient) mended |= MendGradient(m.gradient);
    if (m.mode == MinMaxGradientMode::TwoGradients) {
        mended |= MendGradient(m.gradientMin);
        mended |= MendGradient(m.gradientMax);
    }
    return mended;
}

// A constant that is NaN or below `min` becomes `fallback`.
bool MendConstant(float& v, float min, float fallback) {
    // Infinity fails as well. A min of -INFINITY lets every finite number through, which is how
    // CheckSettings tests values without a lower bound.
    if (Finite(v) && v >= min) return false;
    v = fallback;
    return true;
}

bool MendMinMaxConstants(MinMaxCurve& m, float min, float fallback) {
    bool mended = false;
    if (m.mode == MinMaxCurveMode::Constant) mended |= MendConstant(m.constant, min, fallback);
    if (m.mode == MinMaxCurveMode::TwoConstants) {
        mended |= MendConstant(m.constantMin, min, fallback);
        mended |= MendConstant(m.constantMax, min, fallback);
    }
    return mended;
}

}  // namespace

ParticleSystemUI::ParticleSystemUI(const ParticleSystemUI& o)
    : ComponentT(o),
      Main(o.Main),
      Emission(o.Emission),
      Shape(o.Shape),
      ColorOverLifetime(o.ColorOverLifetime),
      SizeOverLifetime(o.SizeOverLifetime),
      RotationOverLifetime(o.RotationOverLifetime),
      LimitVelocityOverLifetime(o.LimitVelocityOverLifetime),
      Renderer(o.Renderer) {
    // The copied Emission brings the source's firing counts along, so they are cleared. Particles,
    // clock and generator are not taken over from the source.
    ResetBursts();
}

void ParticleSystemUI::OnCreate() { _isPlaying = Main.PlayOnAwake; }

void ParticleSystemUI::OnUpdate() {
    if (!_isPlaying) return;
    Simulate(Main.UseUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

void ParticleSystemUI::Stop() {
    _isPlaying = false;
    ResetSystem();
    ResetBursts();
    SetVerticesDirty();
}

// The list and the clocks go back together, because ages and emission gaps are differences from
// _playbackTime. The generator is kept, so a restart continues its sequence instead of repeating
// it. Burst counts are left to ResetBursts.
void ParticleSystemUI::ResetSystem() {
    _particles.clear();
    _lastEmitTime = 0;
    _playbackTime = 0;
    _lastCycle = 0;
}

void ParticleSystemUI::ResetBursts() {
    for (EmissionBurst& b : Emission.Bursts) b.Reset();
}

void ParticleSystemUI::CheckRandom() {
    // The generator is made at the first step or draw; seed settings changed after that have no
    // effect here.
    if (_random) return;
    const int32_t seed = Main.AutoRandomSeed ? engine::Random::Range(INT_MIN, INT_MAX) : Main.RandomSeed;
    _random = std::make_unique<ParticleRandom>(seed);
}

void ParticleSystemUI::Warn(unsigned flag, const char* what) {
    // Checks run on every step, so a lasting problem would otherwise log every frame. Messages
    // that share a flag also share the one report: whichever comes first is shown.
    if (_warned & flag) return;
    _warned |= flag;
    Debug::LogWarning("ParticleSystemUI on '" + Object().Name() + "': " + what);
}

// Repairs are written into the settings themselves, so a bad value is replaced for good and not
// just for this step. It runs again on each Simulate and Emit because settings may change in
// between.
void ParticleSystemUI::CheckSettings() {
    if (!(Finite(Main.Duration) && Main.Duration > 0)) {
        Main.Duration = 5;
        Warn(kDuration, "the cycle duration is not a positive number; it runs 5 seconds");
    }
    if (Main.MaxParticles < 0 || Main.MaxParticles > MAX_PARTICLES_CEILING) {
        Main.MaxParticles = Main.MaxParticles < 0 ? 0 : MAX_PARTICLES_CEILING;
        Warn(kMaxParticles, "MaxParticles is outside 0..10000; it is held to that range");
    }
    if (!(Finite(Main.SimulationSpeed) && Main.SimulationSpeed >= 0)) {
        Main.SimulationSpeed = 1;
        Warn(kSimulationSpeed, "the simulation speed is NaN or negative; it runs at 1");
    }
    bool noKeys = false;
    noKeys |= MendMinMax(Main.StartLifetime, 5);
    noKeys |= MendMinMax(Main.StartSpeed, 5);
    noKeys |= MendMinMax(Main.StartSize, 1);
    noKeys |= MendMinMax(Main.StartRotation, 0);
    noKeys |= MendMinMax(Emission.Rate, 10);
    noKeys |= MendMinMax(RotationOverLifetime.Rotation, 0);
    noKeys |= MendMinMax(LimitVelocityOverLifetime.Speed, 1);
    noKeys |= MendMinMaxGradient(Main.StartColor);
    // These two are evaluated only while their module is enabled, so an empty one in a disabled
    // module is no problem.
    if (ColorOverLifetime.Enabled) noKeys |= MendGradient(ColorOverLifetime.Color);
    if (SizeOverLifetime.Enabled) noKeys |= MendCurve(SizeOverLifetime.Size, 0);
    if (noKeys) Warn(kNoKeys, "a curve or gradient in use has no keys; it holds the setting's default");
    if (MendMinMaxConstants(Emission.Rate, 0, 0))
        Warn(kRate, "the emission rate is NaN or negative; nothing is emitted by rate");
    if (MendMinMaxConstants(Main.StartLifetime, 0, 5))
        Warn(kLifetime, "the start lifetime is NaN or negative; particles live 5 seconds");
    bool values = false;
    values |= MendMinMaxConstants(Main.StartSpeed, -INFINITY, 5);
    values |= MendMinMaxConstants(Main.StartSize, -INFINITY, 1);
    values |= MendMinMaxConstants(Main.StartRotation, -INFINITY, 0);
    values |= MendMinMaxConstants(RotationOverLifetime.Rotation, -INFINITY, 0);
    values |= MendMinMaxConstants(LimitVelocityOverLifetime.Speed, -INFINITY, 1);
    values |= MendConstant(LimitVelocityOverLifetime.Dampen, -INFINITY, 0);
    values |= MendConstant(Shape.Radius, 0, 100);
    values |= !(Finite(Shape.Size.x) && Finite(Shape.Size.y));
    if (!(Finite(Shape.Size.x) && Finite(Shape.Size.y))) Shape.Size = {100, 100};
    if (values) Warn(kValue, "a speed, size, rotation or shape value is NaN; it takes its default");
    for (EmissionBurst& b : Emission.Bursts) {
        if (b.Count < 0 || !Finite(b.Time) || !Finite(b.Interval)) {
            if (b.Count < 0) b.Count = 0;
            if (!Finite(b.Time)) b.Time = 0;
            if (!Finite(b.Interval)) b.Interval = 0.01f;
            Warn(kBurst, "a burst has a negative count or a NaN time or interval; mended");
        }
    }
    if (!(Finite(Renderer.PPU) && Renderer.PPU >= 0)) {
        Renderer.PPU = 100;
        Warn(kRenderer, "the renderer's pixels per unit is NaN or negative; it draws at 100");
    }
}

int ParticleSystemUI::Cap() const { return Main.MaxParticles; }

// At playback time 12 with a duration of 5 this is cycle 2, with cycleTime 2 and
// normalizedCycleTime 0.4.
int ParticleSystemUI::cycle() const {
    // Held to the int range: a tiny duration or a very long run must not overflow the count.
    const double c = static_cast<double>(_playbackTime) / Main.Duration;
    return c < INT_MAX ? static_cast<int>(c) : INT_MAX;
}
float ParticleSystemUI::cycleTime() const { return std::fmod(_playbackTime, Main.Duration); }
float ParticleSystemUI::normalizedCycleTime() const { return cycleTime() / Main.Duration; }

float ParticleSystemUI::randomValue() {
    CheckRandom();
    return _random->Value();
}

float ParticleSystemUI::RandomRange(float min, float max) { return (max - min) * randomValue() + min; }

engine::Color ParticleSystemUI::RandomColors(const engine::Color& a, const engine::Color& b) {
    // One draw serves all channels, so the result lies on the straight blend from a to b.
    return engine::LerpUnclamped(a, b, randomValue());
}

float ParticleSystemUI::GetValueFromMinMaxCurve(const MinMaxCurve& c, float t) {
    switch (c.mode) {
        case MinMaxCurveMode::Constant: return c.constant;
        case MinMaxCurveMode::Curve: return c.curve.Evaluate(t);
        case MinMaxCurveMode::TwoConstants: return c.constantMin + (c.constantMax - c.constantMin) * randomValue();
        case MinMaxCurveMode::TwoCurves: {
            // Both curves are read at the same t and one draw picks the point between them: 2 and
            // 6 with a draw of 0.25 give 3.
            const float min = c.curveMin.Evaluate(t), max = c.curveMax.Evaluate(t);
            return min + (max - min) * randomValue();
        }
    }
    return 0;
}

engine::Color ParticleSystemUI::GetColorFromMinMaxGradient(const MinMaxGradient& g) {
    switch (g.mode) {
        case MinMaxGradientMode::Color: return g.color;
        case MinMaxGradientMode::Gradient: return g.gradient.Evaluate(normalizedCycleTime());
        case MinMaxGradientMode::TwoColors: return RandomColors(g.colorMin, g.colorMax);
        case MinMaxGradientMode::TwoGradients: {
            const float n = normalizedCycleTime();
            return RandomColors(g.gradientMin.Evaluate(n), g.gradientMax.Evaluate(n));
        }
        case MinMaxGradientMode::RandomColor: break;
    }
    return {1, 0, 1, 1};
}

// The offset between stored and drawn positions: emission adds it and OnPopulateMesh subtracts it,
// so in world space particles stay put while the object moves.
engine::Vec2 ParticleSystemUI::Base() const {
    if (!Main.WorldSpace) return {0, 0};
    const engine::Vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

void ParticleSystemUI::Emit(int count) { Emit(count, Base()); }

// The position lasts only while the shape module is off; otherwise ShapeModuleJob replaces it on
// the particle's first step.
void ParticleSystemUI::Emit(int count, engine::Vec2 position) {
    CheckSettings();
    EmitAt(count, position);
}

void ParticleSystemUI::EmitAt(int count, engine::Vec2 position) {
    // The cap is tested for each particle, so a large count is cut short: with 98 alive and a cap
    // of 100, a count of 30 adds 2. A zero or negative count adds none.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < Cap(); ++i) {
        // The random modes draw in this order, so swapping these lines changes how an effect looks
        // for a fixed seed.
        float lifetime = GetValueFromMinMaxCurveCycle(Main.StartLifetime);
        float speed = GetValueFromMinMaxCurveCycle(Main.StartSpeed);
        float size = GetValueFromMinMaxCurveCycle(Main.StartSize);
        float rotation = GetValueFromMinMaxCurveCycle(Main.StartRotation);
        const engine::Color color = GetColorFromMinMaxGradient(Main.StartColor);
        // Curves with NaN keys: the particle takes the settings' defaults instead.
        if (!(Finite(speed) && Finite(size) && Finite(rotation))) {
            Warn(kValue, "a speed, size or rotation curve gives NaN; such particles take the defaults");
            if (!Finite(speed)) speed = 5;
            if (!Finite(size)) size = 1;
            if (!Finite(rotation)) rotation = 0;
        }
        // A curve may still give a NaN or negative lifetime: such a particle is born dead.
        if (!(Finite(lifetime) && lifetime >= 0)) {
            Warn(kLifetime, "the start lifetime is NaN or negative; such particles are not shown");
            // With no time left to live, it is removed by the next Simulate pass over it.
            lifetime = 0;
        }
        ParticleUI p;
        // PlaybackTime is the moment of birth. Lifetime holds the time remaining and is filled in
        // by ProcessParticle.
        p.PlaybackTime = _playbackTime;
        p.Lifetime = 0;
        p.StartLifetime = lifetime;
        p.StartSpeed = speed;
        p.StartSize = size;
        p.StartRotation = rotation;
        p.StartColor = color;
        p.Position = position;
        p.Size = size;
        p.Rotation = rotation;
        p.Color = color;
        p.Direction = {0, 1};
        p.Speed = speed;
        p.AngularVelocity = 0;
        p.IsBorn = true;
        _particles.push_back(p);
    }
}

void ParticleSystemUI::Simulate(float dt) {
    CheckRandom();
    CheckSettings();
    if (!(Finite(dt) && dt >= 0)) {
        Warn(kDelta, "a step of NaN or negative length is taken as 0");
        dt = 0;
    }
    // Scaled once here, so ageing, emission and movement all follow the speed: at 2, a lifetime of
    // 5 lasts 2.5 seconds of incoming time, and at 0 everything stands still.
    dt *= Main.SimulationSpeed;
    _deltaTime = dt;
    _playbackTime += dt;
    // Taken before the removal below: when the last particle dies in this step, the mesh must
    // still be redrawn to clear its quad.
    const bool hadParticles = !_particles.empty();
    // Emission comes before the loop so that new particles are placed by the shape and moved
    // within the same step.
    EmissionModuleJob();
    for (ParticleUI& slot : _particles) {
        ParticleUI p = slot;
        ProcessParticle(p);
        slot = p;
    }
    std::erase_if(_particles, [](const ParticleUI& p) { return p.Lifetime <= 0; });
    // A playing system with nothing to show, before and after, draws the same empty mesh: no
    // news for the interface, which would otherwise lay itself out again every frame.
    if (hadParticles || !_particles.empty()) SetVerticesDirty();
}

void ParticleSystemUI::EmissionModuleJob() {
    if (!Emission.Enabled) return;
    // Without looping, emission ends after one duration, while particles already alive play out
    // their time.
    if (!Main.Looping && _playbackTime >= Main.Duration) return;
    // Room is tested first because CanEmit records the emission time as it answers; a full system
    // thus keeps its turn until a place is free. The rate gives at most one particle per step.
    if (static_cast<int>(_particles.size()) < Cap() && CanEmit()) EmitAt(1, Base());
    const int k = cycle();
    // Kept aside because _lastCycle is overwritten before the loop, and every burst has to see the
    // change of cycle.
    const int previous = _lastCycle;
    _lastCycle = k;
    for (EmissionBurst& burst : Emission.Bursts) {
        if (previous != k) burst.Reset();
        // The firing is counted before EmitAt looks at the cap, so a burst that fires into a full
        // system is used up.
        if (burst.Emit(cycleTime())) EmitAt(burst.Count, Base());
    }
}

bool ParticleSystemUI::CanEmit() {
    const float rate = GetValueFromMinMaxCurve(Emission.Rate, normalizedCycleTime());
    // Stops NaN as well as zero and negative rates before the division. A rate of 10 then asks for
    // a gap of 0.1 seconds; in the random modes the rate is drawn anew on each step.
    if (!(rate > 0)) return false;
    if (_playbackTime - _lastEmitTime >= 1 / rate) {
        _lastEmitTime = _playbackTime;
        return true;
    }
    return false;
}

void ParticleSystemUI::ProcessParticle(ParticleUI& p) {
    // Worked out from the birth time, not counted down, so rounding does not build up: born at 2
    // with a lifetime of 5, it has 4 left when the clock reads 3.
    p.Lifetime = p.PlaybackTime + p.StartLifetime - _playbackTime;
    // Placement happens once, on the first step, and has to precede the movement below, which uses
    // the direction it sets.
    if (Shape.Enabled && p.IsBorn) ShapeModuleJob(p);
    const float age = p.NormalizedLifetime();
    if (ColorOverLifetime.Enabled) p.Color = ColorOverLifetime.Color.Evaluate(age);
    // Built from StartSize each time, so the curve's offset does not accumulate over steps.
    if (SizeOverLifetime.Enabled) p.Size = p.StartSize + SizeOverLifetime.Size.Evaluate(age);
    if (RotationOverLifetime.Enabled) p.AngularVelocity = GetValueFromMinMaxCurve(RotationOverLifetime.Rotation, age);
    if (LimitVelocityOverLifetime.Enabled) {
        const float limit = GetValueFromMinMaxCurve(LimitVelocityOverLifetime.Speed, age);
        // The loss is a share of the start speed, not of the current one, and the limit is the
        // floor: start speed 10, Dampen 0.5 and a step of 0.1 take off 0.5 per step until the
        // limit is reached.
        p.Speed = std::max(limit, p.Speed - p.StartSpeed * LimitVelocityOverLifetime.Dampen * _deltaTime);
    }
    p.Position += p.Direction * p.Speed * _deltaTime;
    p.Rotation += p.AngularVelocity * _deltaTime;
    p.IsBorn = false;
}

void ParticleSystemUI::ShapeModuleJob(ParticleUI& p) {
    const engine::Vec2 base = Base();
    const engine::RectTransform* rt = Rect();
    // Without a rectangle the extent is zero, so with RectVolume set every particle starts at the
    // base.
    const engine::Vec2 rect = rt ? rt->Size() : engine::Vec2(0, 0);
    switch (Shape.Type) {
        case ShapeType::Box: {
            const engine::Vec2 size = Shape.RectVolume ? rect : Shape.Size;
            const float r1 = randomValue();
            // A width of 100 and a draw of 0.25 give -50 + 25 = -25.
            const float ox = -size.x / 2 + size.x * r1;
            const float r2 = randomValue();
            const float oy = -size.y / 2 + size.y * r2;
            p.Position = base + engine::Vec2(ox, oy);
            const float len = std::sqrt(ox * ox + oy * oy);
            // Particles fly away from the centre; one born exactly there has no direction and
            // stays where it is, which also avoids dividing by zero.
            p.Direction = len > 0 ? engine::Vec2(ox / len, oy / len) : engine::Vec2(0, 0);
            break;
        }
        case ShapeType::Circle: {
            const float radius = Shape.RectVolume ? std::min(rect.x / 2, rect.y / 2) : Shape.Radius;
            const float angle = randomValue() * 360.0f * kDegToRad;
            const engine::Vec2 d(std::cos(angle), std::sin(angle));
            const float r2 = randomValue();
            p.Direction = d;
            // The draw scales the distance evenly along the radius, so particles lie denser near
            // the centre than at the rim.
            p.Position = base + d * radius * r2;
            break;
        }
        case ShapeType::Edge: {
            const float t = std::clamp(randomValue(), 0.0f, 1.0f);
            const float half = Shape.RectVolume ? rect.x / 2 : Shape.Radius;
            // Spreads along x only: half 100 and a draw of 0.75 give an offset of 50.
            p.Position = base + engine::Vec2(-half + 2 * half * t, 0);
            p.Direction = {0, 1};
            break;
        }
    }
}

void ParticleSystemUI::OnPopulateMesh(engine::UiMesh& mesh) {
    mesh.Clear();
    const engine::Vec2 base = Base();
    const engine::RectTransform* rt = Rect();
    const engine::Vec2 unit = Renderer.RectSize && rt ? rt->Size() : engine::Vec2(Renderer.PPU, Renderer.PPU);
    mesh.Vertices().reserve(_particles.size() * 4);
    int n = 0;
    for (const ParticleUI& p : _particles) {
        // n counts only the quads actually added, so a culled particle leaves no gap in the
        // numbering passed to AddQuad.
        if (Culled(p)) continue;
        const engine::Vec2 position = p.Position - base;
        // Size is a factor on the unit: 1.5 at a PPU of 100 draws a quad 150 wide, and with
        // RectSize it scales the rectangle instead.
        ParticleSystemUIExtensions::AddQuad(mesh, n, {position.x, position.y, 0}, {p.Size * unit.x, p.Size * unit.y},
                                            p.Rotation, p.Color);
        ++n;
    }
}

}  // namespace Tarvo::VFX::ParticleSystemUI
