/*
 * Exercises a UI particle system by advancing it in known time steps and reading back its
 * particles, mesh, warnings and draw list. Modules are set first, then Simulate and Emit drive the
 * system, so playback time depends on the steps alone; the pause and stop test plays through the
 * frame loop instead. A fixed seed makes runs repeatable. Particle counts serve as the evidence
 * for emission, which is why several tests give particles lives far longer than the run. The later
 * tests follow particles into quads, clipping by a mask and world-space placement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "lib/ParticleSystemUI/ParticleSystemUI.h"
#include "lib/ParticleSystemUI/ParticleSystemUIExtensions.h"

namespace vfx = Tarvo::VFX::ParticleSystemUI;
using vfx::EmissionBurst;
using vfx::ParticleSystemUI;

namespace {

class ParticleSystemUITest : public enginetest::EngineTest {
protected:
    // A system with a fixed seed, stepped by hand.
    ParticleSystemUI* NewSystem(const char* name = "Sparkle", engine::Transform* parent = nullptr) {
        auto* ps = engine::CreateUiObject(name, parent)->AddComponent<ParticleSystemUI>();
        ps->Main.AutoRandomSeed = false;
        ps->Main.RandomSeed = 7;
        ps->Pause();  // the test steps it
        return ps;
    }
    // Steps of dt until `seconds` of playback; returns the particle count after every step.
    static std::vector<int> Run(ParticleSystemUI& ps, float dt, float seconds) {
        std::vector<int> counts;
        // Rounded, not truncated: 20 / (1/60) in floats could land just below 1200 and lose a
        // step.
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) {
            ps.Simulate(dt);
            counts.push_back(static_cast<int>(ps.Particles().size()));
        }
        return counts;
    }
    // Only bursts: no rate, long lives.
    static void BurstsOnly(ParticleSystemUI& ps, std::vector<EmissionBurst> bursts) {
        ps.Emission.Rate = 0;
        ps.Emission.Bursts = std::move(bursts);
        // No particle dies within such a test, so the count can only grow, and growth marks a
        // firing. A test that needs another cap than the one below must set it after this call.
        ps.Main.StartLifetime = 100;
        ps.Main.MaxParticles = 1000;
    }
};

TEST_F(ParticleSystemUITest, RateEmitsAtMostOnePerStepAndTenPerSecond) {
    ParticleSystemUI* ps = NewSystem();
    const std::vector<int> counts = Run(*ps, 1.0f / 60, 20);
    int most = 0;
    // Compares neighbouring steps. A step in which particles die shows a smaller or negative gain,
    // which max ignores.
    for (size_t i = 1; i < counts.size(); ++i) most = std::max(most, counts[i] - counts[i - 1]);
    EXPECT_EQ(most, 1);
    // Ten a second at most (a step that ends just short of the interval waits for the next),
    // living five seconds each.
    EXPECT_GE(counts[59], 8);
    // Index 59 is the sixtieth step, one second in. After 20 seconds births and deaths balance
    // near 10 × 5 = 50.
    EXPECT_LE(counts[59], 10);
    EXPECT_GE(counts.back(), 40);
    EXPECT_LE(counts.back(), 50);

    // A step far longer than the rate's interval still makes one particle.
    ParticleSystemUI* slow = NewSystem("slow");
    slow->Simulate(2);
    EXPECT_EQ(slow->Particles().size(), 1u);
}

TEST_F(ParticleSystemUITest, BurstsFireOnTheirCycleTimeOncePerCycleUpToTheCap) {
    struct Case {
        const char* name;
        EmissionBurst burst;
        int maxParticles;
        float duration;
        // Playback times at which the burst fires in the first two cycles.
        std::vector<float> fired;
        int perFiring;
    };
    // After a first field of 0, a burst lists its count, its firings per cycle and their interval.
    // In the second case the interval of 0.5 puts firings at 0.5, 1.0 and 1.5, and the cycle
    // length of 2 repeats them at 2.5, 3.0 and 3.5. In the third, 20 of 30 particles fit and the
    // cap stays full, so the next cycle adds none and a single time is expected.
    const std::vector<Case> cases = {
        {"from 0.01 s of cycle time, once per cycle", {0, 30, 1, 0.01f}, 1000, 1, {0.01f, 1.01f}, 30},
        {"three per cycle half a second apart, rearmed by the next cycle", {0, 1, 3, 0.5f}, 1000, 2,
         {0.5f, 1.0f, 1.5f, 2.5f, 3.0f, 3.5f}, 1},
        {"a cap of 20 cuts the burst", {0, 30, 1, 0.01f}, 20, 1, {0.01f}, 20},
    };
    for (const Case& c : cases) {
        ParticleSystemUI* ps = NewSystem(c.name);
        BurstsOnly(*ps, {c.burst});
        ps->Main.Duration = c.duration;
        ps->Main.MaxParticles = c.maxParticles;
        std::vector<float> fired;
        int last = 0, firstGain = -1;
        const float dt = 0.005f;
        for (int i = 0; i < static_cast<int>(std::lround(2 * c.duration / dt)); ++i) {
            ps->Simulate(dt);
            const int now = static_cast<int>(ps->Particles().size());
            if (now > last) {
                // Rounding to milliseconds removes the error that builds up from adding 0.005 many
                // times.
                fired.push_back(std::round(ps->PlaybackTime() * 1000) / 1000);
                if (firstGain < 0) firstGain = now - last;
            }
            last = now;
        }
        // Stops here on a mismatch, because the loop below indexes both lists with i.
        ASSERT_EQ(fired.size(), c.fired.size()) << c.name;
        // Each firing waits for a step that has both its time and its interval behind it, so it
        // may come a few steps late, never early.
        for (size_t i = 0; i < fired.size(); ++i) {
            EXPECT_GE(fired[i], c.fired[i] - 0.001f) << c.name << " #" << i;
            EXPECT_LE(fired[i], c.fired[i] + 0.02f) << c.name << " #" << i;
        }
        EXPECT_EQ(firstGain, c.perFiring) << c.name;
    }
}

TEST_F(ParticleSystemUITest, EmissionEndsAfterOneCycleWithoutLooping) {
    ParticleSystemUI* ps = NewSystem();
    ps->Main.Looping = false;
    ps->Main.Duration = 1;
    ps->Main.StartLifetime = 100;
    const std::vector<int> counts = Run(*ps, 0.05f, 3);
    EXPECT_GE(counts[19], 9);  // 1 s
    // Index 19 is the twentieth step of 0.05, the end of the cycle. With lives of 100 nothing
    // dies, so an equal count after 3 s means that nothing was born either.
    EXPECT_EQ(counts.back(), counts[19]);  // and nothing after
}

TEST_F(ParticleSystemUITest, AParticleIsRemovedByTheFirstStepThatReachesItsEnd) {
    ParticleSystemUI* ps = NewSystem();
    ps->Emission.Enabled = false;
    ps->Main.StartLifetime = 2;
    ps->Simulate(0.25f);
    ps->Emit(1);  // born at playback 0.25: dies at 2.25
    ps->Simulate(0.25f);
    ASSERT_EQ(ps->Particles().size(), 1u);
    // Lifetime is the time left, 2 − 0.25 = 1.75, whereas the normalized value below runs upward
    // with age: 1.75 / 2 = 0.875.
    EXPECT_FLOAT_EQ(ps->Particles()[0].Lifetime, 1.75f);
    Run(*ps, 0.25f, 1.5f);  // playback 2.0
    ASSERT_EQ(ps->Particles().size(), 1u);
    EXPECT_FLOAT_EQ(ps->Particles()[0].NormalizedLifetime(), 0.875f);
    // Quarters are exact in binary, so the steps since birth add up to exactly 2 here and the test
    // can tell reaching the end from passing it.
    ps->Simulate(0.25f);  // 2.25
    EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticleSystemUITest, LimitVelocityDampensDownToTheLimitOrRaisesToIt) {
    struct Case {
        float limit;
        std::vector<float> speeds;  // after 0.5 s, 1 s, 1.5 s, 2 s
    };
    // From 10 with a limit of 2, half-second steps take off 2.5 at a time: 7.5, 5, 2.5, and then
    // 2, because the limit stops the last one short of 0. A limit of 12 lifts the speed at the
    // first step. These values are exact in binary, which permits plain equality below.
    for (const Case& c : {Case{2, {7.5f, 5, 2.5f, 2}}, Case{12, {12, 12, 12, 12}}}) {
        ParticleSystemUI* ps = NewSystem();
        ps->Emission.Enabled = false;
        ps->Main.StartSpeed = 10;
        ps->Main.StartLifetime = 100;
        ps->LimitVelocityOverLifetime.Enabled = true;
        ps->LimitVelocityOverLifetime.Speed = c.limit;
        ps->LimitVelocityOverLifetime.Dampen = 0.5f;
        ps->Emit(1);
        std::vector<float> speeds;
        for (int i = 0; i < 4; ++i) {
            ps->Simulate(0.5f);
            speeds.push_back(ps->Particles()[0].Speed);
        }
        EXPECT_EQ(speeds, c.speeds) << "limit " << c.limit;
    }
}

TEST_F(ParticleSystemUITest, PauseKeepsEverythingStopRestartsEmptyWithRearmedBursts) {
    ParticleSystemUI* ps = NewSystem();
    BurstsOnly(*ps, {{0, 5, 1, 0.01f}});
    ps->Play();
    for (int i = 0; i < 3; ++i) engine::FrameLoop::RunFrame(0.1);
    ASSERT_EQ(ps->Particles().size(), 5u);
    const float at = ps->PlaybackTime();
    ps->Pause();
    for (int i = 0; i < 3; ++i) engine::FrameLoop::RunFrame(0.1);
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), at);
    // Play after Pause resumes from the held time; after Stop, below, it starts at 0 with the
    // burst ready again.
    ps->Play();
    engine::FrameLoop::RunFrame(0.1);
    EXPECT_GT(ps->PlaybackTime(), at);
    EXPECT_EQ(ps->Particles().size(), 5u);  // the burst does not fire twice in a cycle

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_EQ(ps->PlaybackTime(), 0);
    ps->Play();
    engine::FrameLoop::RunFrame(0.1);
    EXPECT_EQ(ps->Particles().size(), 5u);  // rearmed
}

TEST_F(ParticleSystemUITest, MeshHasAQuadPerVisibleParticleOnly) {
    ParticleSystemUI* ps = NewSystem();
    ps->Emission.Enabled = false;
    ps->Shape.Enabled = false;
    // With no speed, shape or emission, a particle stays at the position given to Emit, so vertex
    // positions can be worked out by hand.
    ps->Main.StartSpeed = 0;
    ps->Main.StartSize = 0.5f;
    ps->ColorOverLifetime.Enabled = true;
    // Opaque, then invisible for a while in the middle of its life.
    ps->ColorOverLifetime.Color =
        engine::Gradient({{engine::Color::White(), 0}}, {{1, 0}, {0, 0.4f}, {0, 0.6f}, {1, 1}});
    ps->Main.StartLifetime = 4;
    ps->Emit(1, {10, 0});
    ps->Simulate(2);  // the first is half way: alpha 0
    ps->Emit(1, {30, 0});
    // Barely ages the second particle, which keeps it near full alpha, while the first is still at
    // about 0.5 of its life, inside the stretch from 0.4 to 0.6 where alpha is 0.
    ps->Simulate(0.001f);
    const engine::UiMesh& mesh = ps->Mesh();
    ASSERT_EQ(mesh.VertexCount(), 4);  // only the second particle, as quad 0
    EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].position.x, 30 - 25);  // half of 0.5 × 100 pixels
}

TEST(ParticleSystemUIExtensionsTest, AddQuadCornersTurnedWithUvsAndClampedColour) {
    engine::UiMesh mesh;
    mesh.AddVert({0, 0, 0}, {}, {0, 0});  // one vertex already there: the index is the caller's
    vfx::ParticleSystemUIExtensions::AddQuad(mesh, 1, {10, 20, 0}, {4, 2}, 90, {2, 0.5f, -1, 1});
    ASSERT_EQ(mesh.VertexCount(), 5);
    // Size {4, 2} puts the first corner at (−2, −1) from the centre. A quarter turn maps (x, y) to
    // (−y, x), which gives (1, −2) and so {10 + 1, 20 − 2} = {11, 18}.
    const std::vector<engine::Vec2> corners = {{11, 18}, {9, 18}, {9, 22}, {11, 22}};  // turned a quarter
    const std::vector<engine::Vec2> uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        const engine::UiMeshVertex& v = mesh.Vertices()[static_cast<size_t>(i + 1)];
        EXPECT_NEAR(v.position.x, corners[static_cast<size_t>(i)].x, 1e-4f) << i;
        EXPECT_NEAR(v.position.y, corners[static_cast<size_t>(i)].y, 1e-4f) << i;
        EXPECT_EQ(v.uv, uvs[static_cast<size_t>(i)]) << i;
        // Channels are clamped to 0..1 first, so 2 becomes 255 and −1 becomes 0; 0.5 × 255 = 127.5
        // rounds up to 128.
        EXPECT_EQ(v.color, (engine::Color32{255, 128, 0, 255}));
    }
    // Indices start at quad index × 4 = 4, although the new vertices sit at 1 to 4. AddQuad does
    // not derive them from the vertex count, so a caller has to number quads to match the mesh.
    EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{4, 5, 6, 6, 7, 4}));
}

TEST_F(ParticleSystemUITest, MinMaxModesAndTheirOwnSeededGenerator) {
    ParticleSystemUI* ps = NewSystem();
    vfx::MinMaxGradient unsupported;
    unsupported.mode = vfx::MinMaxGradientMode::RandomColor;
    EXPECT_EQ(ps->GetColorFromMinMaxGradient(unsupported), (engine::Color{1, 0, 1, 1}));
    for (int i = 0; i < 50; ++i) {
        const float v = ps->GetValueFromMinMaxCurve(vfx::MinMaxCurve::Between(2, 3), 0);
        EXPECT_TRUE(v >= 2 && v < 3) << v;
    }
    EXPECT_FLOAT_EQ(
        ps->GetValueFromMinMaxCurve(vfx::MinMaxCurve::Curved(engine::AnimationCurve::Linear(0, 0, 1, 4)), 0.5f), 2);

    // The same fixed seed gives the same particles, and the engine's own stream is untouched.
    engine::Random::InitState(1);
    engine::Random::Value();
    // The second number of the stream seeded with 1. Reseeding and drawing one number puts the
    // stream just before it again, so the final check fails if the systems below draw from it even
    // once.
    const float expected = engine::Random::Value();
    engine::Random::InitState(1);
    engine::Random::Value();
    std::vector<std::vector<float>> runs;
    for (const char* name : {"a", "b"}) {
        ParticleSystemUI* s = NewSystem(name);
        s->Main.StartSpeed = vfx::MinMaxCurve::Between(1, 9);
        Run(*s, 0.1f, 2);
        std::vector<float> xs;
        for (const auto& p : s->Particles()) xs.push_back(p.Position.x + p.Speed);
        runs.push_back(xs);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(engine::Random::Value(), expected);
}

TEST_F(ParticleSystemUITest, BadSettingsWarnOnceEachAndRunOnDefaults) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystemUI&)> spoil;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"keyless curve", [](ParticleSystemUI& p) { p.Main.StartSize = vfx::MinMaxCurve::Curved({}); }, "no keys"},
        {"keyless gradient",
         [](ParticleSystemUI& p) {
             p.ColorOverLifetime.Enabled = true;
             p.ColorOverLifetime.Color = engine::Gradient();
         },
         "no keys"},
        {"NaN rate", [](ParticleSystemUI& p) { p.Emission.Rate = NAN; }, "emission rate"},
        {"negative rate", [](ParticleSystemUI& p) { p.Emission.Rate = -4; }, "emission rate"},
        {"NaN lifetime", [](ParticleSystemUI& p) { p.Main.StartLifetime = NAN; }, "start lifetime"},
        {"negative lifetime from a curve",
         [](ParticleSystemUI& p) { p.Main.StartLifetime = vfx::MinMaxCurve::Curved(engine::AnimationCurve::Linear(0, -1, 1, -1)); },
         "start lifetime"},
        {"zero duration", [](ParticleSystemUI& p) { p.Main.Duration = 0; }, "duration"},
        {"NaN in a speed curve's keys",
         [](ParticleSystemUI& p) { p.Main.StartSpeed = vfx::MinMaxCurve::Curved(engine::AnimationCurve::Linear(0, NAN, 1, NAN)); },
         "gives NaN"},
        {"huge burst and cap",
         [](ParticleSystemUI& p) {
             // Both settings are huge, yet one warning is expected, about the cap.
             p.Main.MaxParticles = 2000000000;
             p.Emission.Bursts = {{0, 2000000000, 1, 0.01f}};
         },
         "MaxParticles"},
    };
    for (const Case& c : cases) {
        log.entries.clear();
        ParticleSystemUI* ps = NewSystem(c.name);
        c.spoil(*ps);
        // Twenty steps meet the bad setting; a warning per step would break the count of 1.
        Run(*ps, 0.05f, 1);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << c.name;
        EXPECT_EQ(log.CountContaining(engine::LogType::Warning, std::string("'") + c.name + "'"), 1) << c.name;
        EXPECT_EQ(log.CountContaining(engine::LogType::Warning, c.warning), 1) << c.name;
        EXPECT_LE(static_cast<int>(ps->Particles().size()), ParticleSystemUI::MAX_PARTICLES_CEILING) << c.name;
        for (const auto& p : ps->Particles()) EXPECT_TRUE(std::isfinite(p.Position.x) && std::isfinite(p.Size)) << c.name;
    }
}

TEST_F(ParticleSystemUITest, ParticlesAreClippedByTheMaskAboveThem) {
    engine::Screen::SetSize(400, 400);
    engine::SceneObject* canvas = engine::CreateUiObject("canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* window = engine::CreateUiObject("window", &canvas->GetTransform());
    // A 100 by 100 window in the middle of the 400 by 400 screen covers 150 to 250 on both axes,
    // which is the clip rectangle expected below.
    window->GetComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    window->AddComponent<engine::RectMask>();
    ParticleSystemUI* inside = NewSystem("inside", &window->GetTransform());
    ParticleSystemUI* outside = NewSystem("outside", &window->GetTransform());
    for (ParticleSystemUI* ps : {inside, outside}) {
        ps->Emission.Enabled = false;
        ps->Shape.Enabled = false;
        ps->Main.StartSpeed = 0;
        // 0.4 × 100 = 40 pixels wide, so the particle at offset 40 spans 220 to 260 and crosses
        // the edge at 250, while offset 400 puts the other at 600.
        ps->Main.StartSize = 0.4f;
    }
    inside->Emit(1, {40, 0});    // straddles the mask's right edge at x = 250
    outside->Emit(1, {400, 0});  // wholly beyond it
    inside->Simulate(0.01f);
    outside->Simulate(0.01f);
    engine::UiDrawList list;
    engine::BuildUiDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_TRUE(list.batches[0].clipped);
    EXPECT_EQ(list.batches[0].clip, (engine::UiRect{150, 150, 100, 100}));
    EXPECT_EQ(list.batches[0].indexCount, 6u);  // the straddling quad only
}

}  // namespace

namespace {

// In world space a particle stays where it was born when the graphic moves on; otherwise it
// moves with the graphic.
TEST_F(ParticleSystemUITest, WorldSpaceParticlesStayBehindAMovingGraphic) {
    for (bool world : {true, false}) {
        ParticleSystemUI* ps = NewSystem(world ? "world" : "local");
        ps->Main.WorldSpace = world;
        ps->Main.StartSpeed = 0;
        ps->Main.StartSize = 0.1f;
        ps->Emission.Enabled = false;
        ps->Shape.Enabled = false;
        ps->GetTransform().SetPosition({100, 50, 0});
        ps->Emit(1);
        ps->Simulate(0.01f);
        ps->GetTransform().SetPosition({300, 50, 0});
        ps->Simulate(0.01f);
        const engine::UiMesh& mesh = ps->Mesh();
        ASSERT_EQ(mesh.VertexCount(), 4);
        const float centreX = (mesh.Vertices()[0].position.x + mesh.Vertices()[2].position.x) / 2;
        // Mesh positions are relative to the graphic, so a particle left at 100 reads 100 − 300 =
        // −200 once the graphic is at 300; a local one stays at 0.
        EXPECT_NEAR(centreX, world ? -200 : 0, 1e-3f) << (world ? "world" : "local");
    }
}

}  // namespace
