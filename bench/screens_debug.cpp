// What the screens a player's run carries cost its frame: the typical level (eight columns by
// five rows, eighteen pairs, a finger dragging) under the screens' canvas, without and with the
// reward layer and the debug screen as they are when the debug tools are off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "bench/Boards.h"
#include "bench/PlayLevel.h"
#include "content/templates/BoardTemplates.h"
#include "content/ui/DebugTemplates.h"
#include "content/ui/ScreenTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/Block.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "presentation/InputService.h"
#include "presentation/UI/UIController.h"

namespace {

using namespace bench;

using engine::Vec2;
using engine::Vec3;


// A finger drags one block back and forth across the board, lifting and landing again now and
// then, one frame per iteration.
void DragFrames(benchmark::State& state, GameSequence* sequence) {
    const Block* picked = nullptr;
    for (const auto& b : sequence->Blocks())
        if ((picked = dynamic_cast<const Block*>(b.Get()))) break;
    const Vec2 home = picked->Position();
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame % 120;
        const Vec2 finger = home + Vec2(0.02f * static_cast<float>(phase % 60), -0.01f * static_cast<float>(phase % 60));
        if (phase == 0) engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenOf(home));
        else if (phase == 100) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenOf(finger));
        else if (phase < 100) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenOf(finger));
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}

// The screens' canvas as the UI scene has it, with the game screen shown and the rest hidden as
// at a level's set-up: the game, result and title screens, and as `tools` asks (bit 0 the reward
// layer, bit 1 the debug screen) the screens a player's run adds, debug tools off.
void Screens(int tools) {
    content::ui::RegisterScreenTemplates();
    content::ui::RegisterDebugTemplates();
    Tarvo::Configs::Configs::Get<GameConfig>()->IsDebug = false;
    engine::SceneObject* root = engine::CreateUiObject("UI");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::Canvas::ScaleMode::ScaleWithScreenSize;
    engine::SceneObject* container = engine::CreateUiObject("Screens", &root->GetTransform());
    container->GetComponent<engine::RectTransform>()->Stretch();
    auto* controller = root->AddComponent<UIController>();
    controller->_container = container->GetComponent<engine::RectTransform>();
    controller->_canvas = canvas;
    std::vector<const char*> names{content::ui::GAME_UI_TEMPLATE, content::ui::VICTORY_UI_TEMPLATE,
                                   content::ui::DEFEAT_UI_TEMPLATE, content::ui::TITLE_UI_TEMPLATE};
    if (tools & 1) names.push_back(content::ui::REWARD_UI_TEMPLATE);
    if (tools & 2) names.push_back(content::ui::DEBUG_UI_TEMPLATE);
    for (const char* name : names) controller->_uiScreens.emplace_back(engine::FindTemplate(name)->GetComponent<BaseUI>());
    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
}

// The typical level under its screens: without the reward layer and the debug screen (0), with
// either (1, 2) and with both (3), as a player's run has them. The difference from 0 is what they
// cost a player's frame; run with --benchmark_enable_random_interleaving for a fair comparison.
void BM_TypicalLevelFrameUnderScreens(benchmark::State& state) {
    const int tools = static_cast<int>(state.range(0));
    GameSequence* sequence = Play(TypicalLevel(), {[tools](engine::SceneObject&) { Screens(tools); }});
    auto* ui = dynamic_cast<UIController*>(ServiceSlot<IUIController>::Slot.Get());
    ui->HideAll();
    ui->SetShown(IGameScreens::Screen::Game, true);
    ui->SetShown(IGameScreens::Screen::Debug, false);
    for (int i = 0; i < 5; ++i) engine::FrameLoop::RunFrame(kStep);
    DragFrames(state, sequence);
    engine::ResetEngine();
}
BENCHMARK(BM_TypicalLevelFrameUnderScreens)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
