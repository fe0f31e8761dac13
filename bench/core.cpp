// Frame cost of the engine core: idle components and routines waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace {

// An idle component still receives every per-frame step, so this is the floor of a frame.
class Idle : public engine::ComponentT<Idle> {
protected:
    void OnUpdate() override { benchmark::DoNotOptimize(this); }
    void OnLateUpdate() override {}
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::ResetEngine();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::CreateObject("idle")->AddComponent<Idle>();
    engine::FrameLoop::RunFrame(1.0 / 60.0);
    for (auto _ : state) engine::FrameLoop::RunFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * n);
    engine::ResetEngine();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Ticker : public engine::ComponentT<Ticker> {
public:
    engine::Routine Loop() {
        for (;;) co_await engine::NextFrame();
    }
};

void BM_FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
    engine::ResetEngine();
    const int n = static_cast<int>(state.range(0));
    // Routines on one owner: the frame's other work is then negligible beside the resumes.
    auto* owner = engine::CreateObject("owner")->AddComponent<Ticker>();
    for (int i = 0; i < n; ++i) owner->StartRoutine(owner->Loop());
    engine::FrameLoop::RunFrame(1.0 / 60.0);
    for (auto _ : state) engine::FrameLoop::RunFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * n);
    engine::ResetEngine();
}
BENCHMARK(BM_FrameWithRoutinesWaitingAFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
