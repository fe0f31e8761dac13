// Frame cost of the user interface: laying out and listing a screen of buttons for drawing,
// hit-testing under a pointer, and laying out text with and without best fit.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"

namespace {

using namespace engine;

// A screen of n buttons in a grid, each an image with a numbered label: a level list.
void BuildScreen(int n) {
    ResetEngine();
    Screen::SetSize(1080, 1920);
    SceneObject* canvas = CreateUiObject("canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* grid = CreateUiObject("grid", &canvas->GetTransform());
    grid->GetComponent<RectTransform>()->Stretch(20);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {90, 60};
    g->spacing = {6, 6};
    g->childAlignment = TextAnchor::UpperCenter;
    for (int i = 0; i < n; ++i) {
        SceneObject* b = CreateUiObject("button", &grid->GetTransform());
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        SceneObject* label = CreateUiObject("label", &b->GetTransform());
        label->GetComponent<RectTransform>()->Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetText(std::to_string(i + 1));
        t->SetFontSize(28);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetColor({0, 0, 0, 1});
    }
    CreateObject("events")->AddComponent<EventSystem>();
    FrameLoop::RunFrame(1.0 / 60.0);
}

void BM_UiDrawList(benchmark::State& state) {
    BuildScreen(static_cast<int>(state.range(0)));
    UiDrawList list;
    BuildUiDrawList(list);
    for (auto _ : state) {
        BuildUiDrawList(list);
        benchmark::DoNotOptimize(list.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetEngine();
}
BENCHMARK(BM_UiDrawList)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

// A whole frame with the pointer moving over the screen: input, layout, hover and drawing list.
void BM_UiFrameWithPointer(benchmark::State& state) {
    BuildScreen(static_cast<int>(state.range(0)));
    UiDrawList list;
    float x = 0;
    for (auto _ : state) {
        x = x > 1000 ? 0 : x + 7;
        Input::QueueMouseMove({x, 1800});
        FrameLoop::RunFrame(1.0 / 60.0);
        BuildUiDrawList(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetEngine();
}
BENCHMARK(BM_UiFrameWithPointer)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    BuildScreen(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Canvas::RaycastAll({500, 1800}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetEngine();
}
BENCHMARK(BM_UiRaycast)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

// A console line of the debug screen: a long message, fixed size or best fit.
void BM_TextLayout(benchmark::State& state) {
    const bool bestFit = state.range(0) != 0;
    TextSettings s;
    s.font = FontLibrary::Resolve("", "bench");
    s.fontSize = 30;
    s.bestFit = bestFit;
    s.minSize = 8;
    s.maxSize = 30;
    const std::string text =
        "<color=#FFC000FF>Warning: level 12 took 3 tries; the pair at (4, 2) could not reach its partner "
        "because a freeze block stood in the way</color>";
    LayoutText(text, {0, 0, 600, 80}, s);  // glyphs drawn once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, {0, 0, 600, 80}, s).glyphs);
}
BENCHMARK(BM_TextLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tutorial hint as each script lays it out with best fit: in its own font (English in DejaVu,
// Japanese in Noto Sans CJK), and Japanese in the Latin font, every character then found in a
// fallback font.
void BM_HintLayout(benchmark::State& state) {
    const char* const texts[] = {"Drag a block: its partner follows!", "ブロックをドラッグ。相方がついてくるよ！",
                                 "ブロックをドラッグ。相方がついてくるよ！"};
    const char* const fonts[] = {"DejaVu Sans:bold", "Noto Sans CJK JP:bold", "DejaVu Sans:bold"};
    const auto i = static_cast<size_t>(state.range(0));
    TextSettings s;
    s.font = FontLibrary::Resolve(fonts[i], "bench");
    s.fontSize = 62;
    s.bestFit = true;
    s.minSize = 20;
    s.maxSize = 62;
    LayoutText(texts[i], {0, 0, 844, 134}, s);  // glyphs drawn once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(texts[i], {0, 0, 844, 134}, s).glyphs);
    state.SetLabel(i == 0 ? "English" : i == 1 ? "Japanese" : "Japanese through the fallback");
}
BENCHMARK(BM_HintLayout)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
