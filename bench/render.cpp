// What drawing a board costs the CPU per frame, read from the renderer's "Camera.Render"
// sampler (the figure the performance panel shows), for a typical level and a 50 x 50 board, at
// the phone's 1080 x 1920. The GL rows draw through Mesa (a software rasteriser in CI, so the
// driver's vertex work is CPU work here too); the headless rows are the render world's own
// share: culling, detail levels and batching, with nothing drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/HeapPolicy.h"
#include "content/demo/BoardFixture.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Profiler.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Backend.h"
#include "engine/render/RenderWorld.h"

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void RenderBoard(benchmark::State& state, int columns, int rows, bool gl) {
    engine::ResetEngine();
    engine::Screen::SetSize(1080, 1920);
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    if (gl) {
        std::string error;
        renderer = engine::OffscreenRenderer::Start(error);
        if (!renderer) {
            state.SkipWithError(("no GL renderer: " + error).c_str());
            return;
        }
    }
    content::demo::BoardSpec spec;
    spec.columns = columns;
    spec.rows = rows;
    const content::demo::Board board = content::demo::BuildBoard(spec);
    engine::FrameLoop::SetRenderHook(engine::RenderFrameHook);
    // The first frames upload meshes and pictures; they are not what a frame costs.
    for (int i = 0; i < 10; ++i) engine::FrameLoop::RunFrame(1.0 / 60.0);

    engine::Profiler::SampleCpu("Camera.Render");
    engine::Profiler::SampleCpu("PlayerLoop");
    std::vector<double> camera, cameraCpu, loop, loopCpu;
    for (auto _ : state) {
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        camera.push_back(engine::Profiler::LastFrameMilliseconds("Camera.Render"));
        cameraCpu.push_back(engine::Profiler::LastFrameCpuMilliseconds("Camera.Render"));
        loop.push_back(engine::Profiler::LastFrameMilliseconds("PlayerLoop"));
        loopCpu.push_back(engine::Profiler::LastFrameCpuMilliseconds("PlayerLoop"));
    }
    const engine::RenderStats& stats = engine::RenderWorld::Get().FrameStats();
    state.counters["camera_cpu_ms"] = Median(cameraCpu);
    state.counters["camera_wall_ms"] = Median(camera);
    state.counters["loop_cpu_ms"] = Median(loopCpu);
    state.counters["loop_wall_ms"] = Median(loop);
    state.counters["renderers"] = stats.visible;
    state.counters["draws"] = stats.batches;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["blocks"] = static_cast<double>(board.blocks.size());
    state.counters["links"] = static_cast<double>(board.links.size());
    // What the GL rows leave in the driver's memory, in KiB (sizes, not times: a change shows
    // the same on every machine).
    const engine::render_detail::GpuMemory gpu = engine::RenderWorld::Get().Backend().Memory();
    state.counters["gpu_textures_kib"] = static_cast<double>(gpu.textures) / 1024;
    state.counters["gpu_meshes_kib"] = static_cast<double>(gpu.meshes) / 1024;
    state.counters["gpu_targets_kib"] = static_cast<double>(gpu.targets) / 1024;
    state.counters["gpu_interface_kib"] = static_cast<double>(gpu.interface) / 1024;
    engine::ResetEngine();
    renderer.reset();
}

void BM_RenderTypicalLevel(benchmark::State& state) { RenderBoard(state, 6, 8, state.range(0) != 0); }
void BM_RenderBoard50x50(benchmark::State& state) { RenderBoard(state, 50, 50, state.range(0) != 0); }

// Arg 1: through GL; 0: headless.
BENCHMARK(BM_RenderTypicalLevel)->Arg(1)->Arg(0)->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBoard50x50)->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    app::KeepFreedHeapForNextFrame();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
