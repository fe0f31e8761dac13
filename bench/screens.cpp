// What the block faces add to a frame: a resting board of n x n randomly linked blocks, once
// with the shipped face design shown on every block (its animator driven by the pair's distance
// each frame) and once with a face id that no design has (every face hidden on its first frame).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/Boards.h"
#include "content/templates/BoardTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Configs/RemoteConfig.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"

namespace {

constexpr double kStep = 0.02;  // one frame, one physics step


void Play(int n, int32_t faceId) {
    engine::ResetEngine();
    engine::Screen::SetSize(1080, 1920);
    content::RegisterBoardTemplates();
    GameConfig* c = Tarvo::Configs::Configs::Get<GameConfig>();
    using engine::TemplateRef;
    c->GridObjectsData.GridObjects = {{TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}}};
    c->SwapPointPrefab = TemplateRef(content::CELL_MARKER_TEMPLATE);
    c->LinkPrefab = TemplateRef(content::LINK_TEMPLATE);
    c->BlockLayer = 1 << content::BLOCK_LAYER;
    c->BlocksData.clear();
    for (int k = 0; k < 8; ++k) c->BlocksData.push_back({TemplateRef(content::ItemTemplateName(k)), "icon"});
    c->ReferenseWidth = 3;
    c->ReferenseScale = 1;
    c->SecondReferenseWidth = 4;
    c->SecondReferenseScale = 1;
    Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>()->Data.FaceID = faceId;
    const ShapeGrid shape = RandomlyLinked(n, 5);
    engine::SceneManager::Get().SetBuildList({{"Level", [&](engine::Scene&) {
                                                   auto* cam = engine::CreateObject("Main Camera");
                                                   cam->GetTransform().SetPosition({0, 0, -2.0f * static_cast<float>(n)});
                                                   cam->AddComponent<engine::Camera>()->IsMain = true;
                                                   auto* grid = engine::CreateObject("Level")->AddComponent<LevelGrid>();
                                                   grid->ShapeGrid = shape;
                                                   auto* sequence = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
                                                   sequence->_gridParent = engine::CreateObject("Grid");
                                                   sequence->_grid = grid;
                                               }}});
    engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
    for (int i = 0; i < 5; ++i) engine::FrameLoop::RunFrame(kStep);
}

void BM_BoardFrameWithFaces(benchmark::State& state) {
    Play(static_cast<int>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state) engine::FrameLoop::RunFrame(kStep);
    engine::ResetEngine();
}
// Second argument: 0 the shipped face shown, -1 no face shown.
BENCHMARK(BM_BoardFrameWithFaces)
    ->Args({20, -1})
    ->Args({20, 0})
    ->Args({50, -1})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
