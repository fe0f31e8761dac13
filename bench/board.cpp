// Building a board: a level scene and its set-up (every block copied from its template, placed,
// initialised, paired, coloured and linked), then the first frame and a frame of play.
#include <benchmark/benchmark.h>

#include "content/templates/BoardTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"

namespace {

// n x n matching blocks, each row paired two by two, a column apart.
ShapeGrid SquareBoard(int n) {
    ShapeGrid g;
    for (int y = 0; y < n; ++y) {
        g.Rows.push_back({std::vector<int32_t>(static_cast<size_t>(n), 1)});
        for (int x = 0; x + 1 < n; x += 2) {
            g.From.push_back({x, y});
            g.To.push_back({x + 1, y});
        }
    }
    return g;
}

void ConfigureBoard(int n) {
    GameConfig* c = Tarvo::Configs::Configs::Get<GameConfig>();
    c->GridObjectsData.GridObjects = {{engine::TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}}};
    c->SwapPointPrefab = engine::TemplateRef(content::CELL_MARKER_TEMPLATE);
    c->LinkPrefab = engine::TemplateRef(content::LINK_TEMPLATE);
    c->BlockLayer = 1 << content::BLOCK_LAYER;
    c->BlocksData.clear();
    for (int k = 0; k < 8; ++k) c->BlocksData.push_back({engine::TemplateRef(content::ItemTemplateName(k)), "icon"});
    c->BlockMaterials = {"Pair 0", "Pair 1", "Pair 2", "Pair 3", "Pair 4", "Pair 5", "Pair 6", "Pair 7"};
    // Wide boards need cells small enough to fit: 1 at 3 columns, 0.12 at n.
    c->ReferenseWidth = 3;
    c->ReferenseScale = 1;
    c->SecondReferenseWidth = n;
    c->SecondReferenseScale = 0.12f;
}

// A fresh engine with the level scene of an n x n board loaded, its board not yet built.
GameSequence* LoadLevel(const ShapeGrid& shape) {
    engine::ResetEngine();
    content::RegisterBoardTemplates();
    GameSequence* sequence = nullptr;
    engine::SceneManager::Get().SetBuildList({{"Level", [&](engine::Scene&) {
                                                   auto* cam = engine::CreateObject("Main Camera");
                                                   cam->GetTransform().SetPosition({0, 0, -10});
                                                   cam->AddComponent<engine::Camera>()->IsMain = true;
                                                   auto* grid = engine::CreateObject("Level")->AddComponent<LevelGrid>();
                                                   grid->ShapeGrid = shape;
                                                   sequence = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
                                                   sequence->_gridParent = engine::CreateObject("Grid");
                                                   sequence->_grid = grid;
                                               }}});
    engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
    return sequence;
}

void BM_BuildBoard(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ConfigureBoard(n);
    const ShapeGrid shape = SquareBoard(n);
    for (auto _ : state) {
        state.PauseTiming();
        GameSequence* sequence = LoadLevel(shape);
        state.ResumeTiming();
        sequence->InitGame();
        benchmark::DoNotOptimize(sequence->Blocks().data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
    engine::ResetEngine();
}
BENCHMARK(BM_BuildBoard)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame right after the set-up runs every block's first-frame step and its delayed start.
void BM_FirstFrameAfterBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ConfigureBoard(n);
    const ShapeGrid shape = SquareBoard(n);
    for (auto _ : state) {
        state.PauseTiming();
        LoadLevel(shape)->InitGame();
        state.ResumeTiming();
        engine::FrameLoop::RunFrame(1.0 / 60.0);
    }
    engine::ResetEngine();
}
BENCHMARK(BM_FirstFrameAfterBuild)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of a resting 50 x 50 board: every main block tests its path, every block steers.
void BM_FrameOfPlay(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ConfigureBoard(n);
    LoadLevel(SquareBoard(n))->InitGame();
    for (int i = 0; i < 3; ++i) engine::FrameLoop::RunFrame(1.0 / 60.0);
    for (auto _ : state) engine::FrameLoop::RunFrame(1.0 / 50.0);
    engine::ResetEngine();
}
BENCHMARK(BM_FrameOfPlay)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
