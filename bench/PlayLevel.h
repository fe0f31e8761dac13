#pragma once
// The level the play benchmarks run: a fresh engine with one level scene, the board templates and
// the game configuration they need, and the typical eight-by-five board.
#include <algorithm>
#include <functional>
#include <vector>

#include "content/templates/BoardTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "core/Services/ServicesEvents.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"
#include "presentation/InputService.h"

namespace bench {

using engine::Vec2;
using engine::Vec3;

constexpr double kStep = 0.02;  // one frame, one physics step

// Eight columns by five rows: eighteen pairs, most kept from their partners by another pair, a
// moving block, a death block on a matching block, a freeze block and a void cell.
inline ShapeGrid TypicalLevel() {
    ShapeGrid g;
    g.Rows = {{{1, 1, 1, 1, 1, 1, 1, 1}},
              {{1, 1, 2, 1, 1, 4, 1, 1}},
              {{1, 1, 1, 3, 1, 1, 1, 1}},
              {{1, 1, 1, 1, 1, 5, 1, 1}},
              {{1, 1, 1, 1, 1, 1, 1, 1}}};
    std::vector<GridPosition> cells;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            if (g.Rows[static_cast<size_t>(y)].Columns[static_cast<size_t>(x)] == 1) cells.emplace_back(x, y);
    // Each block with the one two places further on in row order: neighbours stand between.
    for (size_t i = 0; i + 2 < cells.size(); i += 4) {
        g.From.push_back(cells[i]);
        g.To.push_back(cells[i + 2]);
        g.From.push_back(cells[i + 1]);
        g.To.push_back(cells[i + 3]);
    }
    return g;
}

class NoGame : public engine::ComponentT<NoGame>, public IGameService {
public:
    int32_t Level() const override { return 1; }
    void Init() override {}
    void DeInit() override {}
    void Victory() override {}
    void Defeat() override {}

protected:
    void OnCreate() override { ServiceSlot<IGameService>::Slot = this; }
};

inline void Configure(int width) {
    GameConfig* c = Tarvo::Configs::Configs::Get<GameConfig>();
    using engine::TemplateRef;
    c->GridObjectsData.GridObjects = {{TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}},
                                      {TemplateRef(content::MOVING_BLOCK_TEMPLATE), {}},
                                      {TemplateRef(content::DEATH_BLOCK_TEMPLATE), {}},
                                      {TemplateRef(content::FREEZE_BLOCK_TEMPLATE), {}},
                                      {TemplateRef(content::VOID_BLOCK_TEMPLATE), {}}};
    c->SwapPointPrefab = TemplateRef(content::CELL_MARKER_TEMPLATE);
    c->LinkPrefab = TemplateRef(content::LINK_TEMPLATE);
    c->MergeParticles = TemplateRef(content::MERGE_EFFECT_TEMPLATE);
    c->BlockLayer = 1 << content::BLOCK_LAYER;
    c->BlocksData.clear();
    for (int k = 0; k < 8; ++k) c->BlocksData.push_back({TemplateRef(content::ItemTemplateName(k)), "icon"});
    c->BlockMaterials = {"Pair 0", "Pair 1", "Pair 2", "Pair 3", "Pair 4", "Pair 5", "Pair 6", "Pair 7"};
    // Cells of one world unit, as the shipped levels' blocks are; the camera stands back far
    // enough to see the whole board.
    c->ReferenseWidth = 3;
    c->ReferenseScale = 1;
    c->SecondReferenseWidth = 4;
    c->SecondReferenseScale = 1;
    (void)width;
}

// What a benchmark adds to the level scene: objects of its own beside the services (`more`, given
// the services object), and whether the scene-loaded event is raised once the scene is in, as the
// scene service does for services that build per scene (the audio container).
struct PlayOptions {
    std::function<void(engine::SceneObject& services)> more;
    bool announceLoad = false;
};

// A fresh engine with a level scene playing `shape`, its board built and settled.
inline GameSequence* Play(const ShapeGrid& shape, const PlayOptions& options = {}) {
    engine::ResetEngine();
    engine::Screen::SetSize(1080, 1920);
    content::RegisterBoardTemplates();
    int width = 0;
    for (const auto& row : shape.Rows) width = std::max(width, static_cast<int>(row.Columns.size()));
    Configure(width);
    GameSequence* sequence = nullptr;
    engine::SceneManager::Get().SetBuildList({{"Level", [&, width](engine::Scene&) {
                                                   auto* cam = engine::CreateObject("Main Camera");
                                                   cam->GetTransform().SetPosition({0, 0, -10.0f * std::max(1.0f, static_cast<float>(width) / 5.0f)});
                                                   cam->AddComponent<engine::Camera>()->IsMain = true;
                                                   auto* grid = engine::CreateObject("Level")->AddComponent<LevelGrid>();
                                                   grid->ShapeGrid = shape;
                                                   sequence = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
                                                   sequence->_gridParent = engine::CreateObject("Grid");
                                                   sequence->_grid = grid;
                                                   engine::SceneObject* services = engine::CreateObject("Services");
                                                   services->AddComponent<InputService>();
                                                   services->AddComponent<NoGame>();
                                                   if (options.more) options.more(*services);
                                               }}});
    engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
    if (options.announceLoad) ServicesEvents::SceneLoaded();
    // The start routine builds the board (a big one over several frames); then a few frames for
    // its pairs to wake and settle, as a board built on one frame had.
    for (int i = 0; i < 1000 && sequence && !sequence->BoardBuilt(); ++i) engine::FrameLoop::RunFrame(kStep);
    for (int i = 0; i < 5; ++i) engine::FrameLoop::RunFrame(kStep);
    return sequence;
}

inline Vec2 ScreenOf(Vec2 world) { return Vec2(engine::Camera::Main()->WorldToScreenPoint(Vec3(world, 0))); }

}  // namespace bench
