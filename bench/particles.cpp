// Frame cost of UI particles: a screen with 1,000 live particles (ten systems of a hundred, every
// over-lifetime module on), stepped and listed for drawing as the frame loop does, and one system
// of a thousand stepped and meshed on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "lib/ParticleSystemUI/ParticleSystemUI.h"

namespace {

using namespace engine;
namespace vfx = Tarvo::VFX::ParticleSystemUI;

// Kept full: a burst tops the system up to its cap every cycle and nothing dies.
vfx::ParticleSystemUI* FullSystem(Transform* parent, int count) {
    auto* ps = CreateUiObject("particles", parent)->AddComponent<vfx::ParticleSystemUI>();
    ps->Main.AutoRandomSeed = false;
    ps->Main.RandomSeed = 3;
    ps->Main.MaxParticles = count;
    ps->Main.Duration = 1;
    ps->Main.StartLifetime = 1e6f;
    ps->Main.StartSpeed = vfx::MinMaxCurve::Between(20, 80);
    ps->Main.StartRotation = vfx::MinMaxCurve::Between(0, 360);
    ps->Main.StartColor = vfx::MinMaxGradient::Between({1, 0.8f, 0.2f, 1}, {0.4f, 0.7f, 1, 1});
    ps->Emission.Bursts = {{0, count, 1, 0.01f}};
    ps->ColorOverLifetime.Enabled = true;
    ps->ColorOverLifetime.Color = Gradient({{{1, 1, 1, 1}, 0}, {{1, 0.8f, 0.3f, 1}, 1}}, {{1, 0}, {0.5f, 1}});
    ps->SizeOverLifetime.Enabled = true;
    ps->SizeOverLifetime.Size = AnimationCurve::Linear(0, 0, 1, -0.1f);
    ps->RotationOverLifetime.Enabled = true;
    ps->RotationOverLifetime.Rotation = 90;
    ps->LimitVelocityOverLifetime.Enabled = true;
    ps->LimitVelocityOverLifetime.Speed = 10;
    ps->LimitVelocityOverLifetime.Dampen = 0.5f;
    ps->Renderer.PPU = 20;
    return ps;
}

void BM_UiParticlesFrame(benchmark::State& state) {
    ResetEngine();
    Screen::SetSize(1080, 1920);
    SceneObject* canvas = CreateUiObject("canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 10; ++i) FullSystem(&canvas->GetTransform(), 100);
    for (int i = 0; i < 10; ++i) FrameLoop::RunFrame(1.0 / 60.0);
    UiDrawList list;
    for (auto _ : state) {
        FrameLoop::RunFrame(1.0 / 60.0);
        BuildUiDrawList(list);
        benchmark::DoNotOptimize(list.indices.data());
    }
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    ResetEngine();
}
BENCHMARK(BM_UiParticlesFrame)->Unit(benchmark::kMicrosecond);

void BM_UiParticlesSimulateAndMesh(benchmark::State& state) {
    ResetEngine();
    SceneObject* canvas = CreateUiObject("canvas");
    vfx::ParticleSystemUI* ps = FullSystem(&canvas->GetTransform(), 1000);
    ps->Pause();
    ps->Simulate(1.0f / 60);
    for (auto _ : state) {
        ps->Simulate(1.0f / 60);
        benchmark::DoNotOptimize(ps->Mesh().Vertices().data());
    }
    state.counters["particles"] = static_cast<double>(ps->Particles().size());
    ResetEngine();
}
BENCHMARK(BM_UiParticlesSimulateAndMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
