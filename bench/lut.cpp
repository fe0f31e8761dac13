// A board's worth of LUTRenderers in one frame: the usual frame, where each renderer already has
// its lookup, beside frames where every override was just replaced (the full read-set-write).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "lib/LUT/LUTRenderer.h"

using namespace engine;

namespace {

// Times Apply over n LUT renderers that share one asset. Make builds the objects and returns raw
// pointers to them with the override block they started from; one benchmark repeats Apply on an
// unchanged board, the other puts that block back before each timed pass. Both reset the engine at
// the start, through Make, and again at the end, so a Board's pointers are used only between the
// two.
struct Board {
    std::vector<MeshRenderer*> renderers;
    std::vector<Tarvo::LUT::LUTRenderer*> luts;
    MaterialPropertyBlock colours;
};

Board Make(int n) {
    ResetEngine();
    Board b;
    auto asset = std::make_shared<Tarvo::LUT::LUTAsset>();
    asset->LUT = std::make_shared<FloatTexture2D>(256, 2);
    b.colours.SetColor(Material::kAlbedoColor, {1, 0, 0, 1});
    b.colours.SetColor(Material::kEmissionColor, {0.1f, 0, 0, 1});
    b.colours.SetFloat(Material::kLUTValue, 3);
    BuildScope scope;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = CreateObject("Block");
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetPropertyBlock(b.colours);
        auto* lut = o->AddComponent<Tarvo::LUT::LUTRenderer>();
        lut->_renderer = r;
        lut->_property = Material::kLUT;
        lut->Asset = asset;
        b.renderers.push_back(r);
        b.luts.push_back(lut);
    }
    return b;
}

void BM_LUTRenderersSteadyFrame(benchmark::State& state) {
    Board b = Make(static_cast<int>(state.range(0)));
    // One untimed pass, so that setting the lookup for the first time stays out of the figures.
    for (auto* l : b.luts) l->Apply();
    for (auto _ : state)
        for (auto* l : b.luts) l->Apply();
    ResetEngine();
}
BENCHMARK(BM_LUTRenderersSteadyFrame)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_LUTRenderersAfterOverridesReplaced(benchmark::State& state) {
    Board b = Make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The block sets two colours and kLUTValue but not kLUT, so each renderer goes into the
        // timed pass with overrides that lack the lookup.
        for (auto* r : b.renderers) r->SetPropertyBlock(b.colours);
        state.ResumeTiming();
        for (auto* l : b.luts) l->Apply();
    }
    ResetEngine();
}
BENCHMARK(BM_LUTRenderersAfterOverridesReplaced)->Arg(2500)->Unit(benchmark::kMicrosecond);

}  // namespace
