/*
 * Builds two object trees in code, the debug screen and the reward layer, and hands their builders
 * to the World under template names. Each builder receives an empty root, adds the main component
 * to it, creates the children and stores pointers to them in that component's fields. The debug
 * screen is made of three panels, hidden once they are built, and a row of three buttons along the
 * bottom edge. Positions are fixed numbers that depend on one another, so moving one element
 * usually means working out its neighbours again.
 */
#include "content/ui/DebugTemplates.h"

#include "content/ui/Art.h"
#include "content/ui/Widgets.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "presentation/DebugUI/ConsoleScroll.h"
#include "presentation/DebugUI/DebugUI.h"
#include "presentation/DebugUI/DebugUILabel.h"
#include "presentation/DebugUI/FPSDebugUI.h"
#include "presentation/DebugUI/UILineRenderer.h"
#include "presentation/Levels/ItemsGridLayoutGroup.h"
#include "presentation/Levels/LevelsUI.h"
#include "presentation/Reward/RewardUI.h"
#include "presentation/Reward/VictoryRewards.h"

namespace content::ui {

namespace {

using engine::TextAnchor;

// Dark enough that the board and the hints behind do not show through the text.
const Color kPanel{0.04f, 0.05f, 0.1f, 0.96f};
// Each of these three colours marks one row of the performance panel; the row's graph takes it,
// and the CPU and GPU texts do too.
const Color kFps{0.45f, 0.95f, 0.5f, 1};
const Color kCpu{0.45f, 0.75f, 1, 1};
const Color kGpu{1, 0.7f, 0.35f, 1};
// Monospaced reads best for figures and log lines.
constexpr const char* kMono = "DejaVu Sans Mono";

// A label whose whole text is data (a log line, a figure, a number): its text in every language
// is the value the code gives it.
constexpr const char* VALUE_ID = "debug.value";

// Makes a value label that starts empty, then switches it to the monospaced font. The Text is used
// without a null check, so ValueLabel has to have added one to the same object.
engine::Text* Plain(SceneObject* o, int size, const Color& color, TextAnchor align) {
    ValueLabel(o, VALUE_ID, "", size, color, align);
    engine::Text* label = o->GetComponent<engine::Text>();
    label->SetFont(kMono);
    return label;
}

// A small flat button with a label, for tools rather than players.
// With no id the label shows a value (a level's number).
Tarvo::UI::Components::TButton* ToolButton(SceneObject* o, const Color& color, const char* id, const std::string& label) {
    engine::Image* face = Picture(o, BUTTON_SPRITE, color, true, true);
    auto* button = o->AddComponent<Tarvo::UI::Components::TButton>();
    button->SetTargetGraphic(face);
    button->colors.pressed = {0.8f, 0.8f, 0.82f, 1};
    SceneObject* text = Stretched(o, "Label", 10);
    // Lifts the label 4 units above the centre of the button's face.
    text->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 4});
    if (id) Label(text, id, label, 44, Color::White());
    else ValueLabel(text, VALUE_ID, label, 44, Color::White());
    return button;
}

SceneObject* BuildConsole(SceneObject& root, DebugUI* screen) {
    SceneObject* panel = Node(&root, "Console");
    // Anchored to both bottom corners, so a width of -32 means 32 less than the root, 16 on each
    // side. The lower edge at 150 clears the buttons, which reach from 32 to 132.
    panel->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {-32, 660}, {0, 150});
    Picture(panel, PANEL_SPRITE, kPanel, true, true);
    SceneObject* viewport = Stretched(panel, "Viewport", 22);
    viewport->AddComponent<engine::RectMask>();
    // Anchored on the view's bottom edge and kept as tall as its lines: the newest line is
    // always in view.
    SceneObject* content = Node(viewport, "Content");
    content->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 600}, {0, 0});
    content->AddComponent<ConsoleScroll>();
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->childAlignment = TextAnchor::UpperLeft;
    layout->spacing = 4;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    // The layout sets the width of the lines but leaves their height alone, so a line keeps the 30
    // units it is given below.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    SceneObject* line = Placed(content, "Line", {0, 1}, {0, 1}, {1000, 30}, {0, 0});
    engine::Text* text = Plain(line, 30, Color::White(), TextAnchor::MiddleLeft);
    // A long line may shrink from size 30 down to 10 to fit its box.
    text->SetBestFit(true, 10, 30);
    line->AddComponent<DebugUILabel>();
    // The screen gets this single line and its container; the console is built with no other lines
    // in it.
    screen->LabelObject = line->GetComponent<engine::RectTransform>();
    screen->_scrollView = content->GetComponent<engine::RectTransform>();
    return panel;
}

SceneObject* BuildLevels(SceneObject& root) {
    SceneObject* panel = Placed(&root, "Levels", {0.5f, 0.5f}, {0.5f, 0.5f}, {980, 1180}, {0, 40});
    Picture(panel, PANEL_SPRITE, Color{kPanel.r, kPanel.g, kPanel.b, 0.94f}, true, true);
    Label(Placed(panel, "Title", {0.5f, 1}, {0.5f, 1}, {700, 90}, {0, -24}), "debug.levels_title", "LEVELS", 64, Color::White());
    SceneObject* grid = Placed(panel, "Grid", {0.5f, 1}, {0.5f, 1}, {900, 860}, {0, -130});
    auto* layout = grid->AddComponent<ItemsGridLayoutGroup>();
    // Five cells of 156 with four gaps of 18 take 852 of the grid's 900 width. A page of 30 makes
    // six rows, 6 * 118 + 5 * 20 = 808 of its 860 height. Check both sums again when the cell
    // size, the spacing, the column count or _pageSize changes.
    layout->cellSize = {156, 118};
    layout->spacing = {18, 20};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 5;
    layout->childAlignment = TextAnchor::UpperCenter;
    SceneObject* button = Placed(grid, "Level", {0, 1}, {0, 1}, {156, 118}, {0, 0});
    auto* original = ToolButton(button, palette::kBlue, nullptr, "1");

    auto* levels = panel->AddComponent<LevelsUI>();
    levels->_originalButton = original;
    levels->_pageSize = 30;
    levels->_previousPageButton = ToolButton(Placed(panel, "Previous", {0, 0}, {0, 0}, {200, 110}, {40, 34}), palette::kPurple, "debug.previous", "<");
    levels->_nextPageButton = ToolButton(Placed(panel, "Next", {1, 0}, {1, 0}, {200, 110}, {-40, 34}), palette::kPurple, "debug.next", ">");
    // Has no words of its own and stays empty until code sets it.
    levels->_pageText = Plain(Placed(panel, "Page", {0.5f, 0}, {0.5f, 0}, {400, 90}, {0, 44}), 52, Color::White(),
                              TextAnchor::MiddleCenter);
    return panel;
}

// Adds a faint box at the right end of the row with the line plot inside it, and returns the plot
// so that the caller can store it. The box is 560 wide and the row's text 420, so a row narrower
// than 980 would make them overlap.
UILineRenderer* Graph(SceneObject* row, const Color& color) {
    SceneObject* frame = Placed(row, "Graph", {1, 0.5f}, {1, 0.5f}, {560, 96}, {0, 0});
    Picture(frame, nullptr, Color{1, 1, 1, 0.06f});
    SceneObject* plot = Stretched(frame, "Line", 6);
    auto* line = plot->AddComponent<UILineRenderer>();
    // Points run over [-1, 1] on both axes, about the centre of the plot.
    line->_gridSize = {2, 2};
    line->_thickness = 4;
    line->SetColor(color);
    // Keeps the plot from catching touches.
    line->SetRaycastTarget(false);
    return line;
}

SceneObject* BuildPerformance(SceneObject& root) {
    SceneObject* panel = Node(&root, "Performance");
    // Hangs from the top edge, 390 down and 560 tall, so it ends 950 below the top. The console
    // reaches 810 above the bottom, so the two stay apart on a root at least 1760 high.
    panel->GetComponent<engine::RectTransform>()->Set({0, 1}, {1, 1}, {0.5f, 1}, {-32, 560}, {0, -390});
    Picture(panel, PANEL_SPRITE, kPanel, true, true);
    SceneObject* body = Stretched(panel, "Body", 26);
    auto* fps = panel->AddComponent<FPSDebugUI>();
    // Red at 0, yellow at 0.5 and the row's green at 1; the second list keeps the colour opaque
    // throughout.
    fps->_colorGradient = engine::Gradient({{Color{1, 0.3f, 0.3f, 1}, 0}, {Color{1, 0.85f, 0.3f, 1}, 0.5f}, {kFps, 1}},
                                           {{1, 0}, {1, 1}});
    // Rows as wide as the panel: the graphs keep to the right edge on any window shape.
    auto row = [&](const std::string& name, float top, float height) {
        SceneObject* r = Node(body, name);
        // top is counted downwards from the body's upper edge, hence the minus sign. The last row
        // starts at 396 and is 112 high, ending at 508, which is exactly the panel's 560 less the
        // 26 inset above and below.
        r->GetComponent<engine::RectTransform>()->Set({0, 1}, {1, 1}, {0, 1}, {0, height}, {0, -top});
        return r;
    };
    auto rowText = [&](SceneObject* r, const Color& color) {
        SceneObject* t = Placed(r, "Text", {0, 0.5f}, {0, 0.5f}, {420, 96}, {0, 0});
        return Plain(t, 32, color, TextAnchor::MiddleLeft);
    };
    // Figures and their units read the same in every language.
    fps->_fpsTemplate = "<color=#{4}>{1}</color> FPS\navg {0} min {2} max {3}";
    fps->_cpuTemplate = "CPU {0} ms";
    fps->_gpuTemplate = "GPU {0} ms";
    fps->_gpuMissingText = "GPU n/a";
    fps->_memoryTemplate = "MEM {0} / {1} MB, {2} MB free";
    SceneObject* fpsRow = row("Fps", 0, 104);
    // White, because the template colours the main figure with its own tag.
    fps->_fpsText = rowText(fpsRow, Color::White());
    fps->_fpsLine = Graph(fpsRow, kFps);
    SceneObject* cpuRow = row("Cpu", 112, 104);
    fps->_cpuText = rowText(cpuRow, kCpu);
    fps->_cpuLine = Graph(cpuRow, kCpu);
    SceneObject* gpuRow = row("Gpu", 224, 104);
    fps->_gpuText = rowText(gpuRow, kGpu);
    fps->_gpuLine = Graph(gpuRow, kGpu);
    fps->_memoryText = Plain(row("Memory", 338, 52), 28, Color{0.85f, 0.85f, 0.9f, 1}, TextAnchor::MiddleLeft);
    fps->_consoleText = Plain(row("LastLog", 396, 112), 26, Color{0.7f, 0.72f, 0.8f, 1}, TextAnchor::UpperLeft);
    return panel;
}

void BuildDebugUI(SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    // Added before the panels, since BuildConsole writes into it.
    auto* screen = root.AddComponent<DebugUI>();
    screen->_logColor = Color{0.88f, 0.9f, 0.95f, 1};
    screen->_warningColor = Color{1, 0.82f, 0.3f, 1};
    screen->_errorColor = Color{1, 0.42f, 0.42f, 1};

    screen->_logUI = BuildConsole(root, screen);
    screen->_levelsUI = BuildLevels(root);
    screen->_fpsUI = BuildPerformance(root);
    // All three panels start hidden; the buttons are made afterwards and stay visible.
    for (const auto& panel : {screen->_logUI, screen->_levelsUI, screen->_fpsUI}) panel->SetActive(false);

    // The buttons are 210 wide and start at 24, 250 and 476, which leaves gaps of 16.
    auto button = [&](const char* name, float x, const Color& color, const char* id, const char* text) {
        return ToolButton(Placed(&root, name, {0, 0}, {0, 0}, {210, 100}, {x, 32}), color, id, text);
    };
    screen->_logButton = button("LogButton", 24, palette::kInk, "debug.log", "LOG");
    screen->_levelsButton = button("LevelsButton", 250, palette::kInk, "debug.levels", "LEVELS");
    screen->_fpsButton = button("FpsButton", 476, palette::kInk, "debug.fps", "FPS");
}

void BuildRewardUI(SceneObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    auto* layer = root.AddComponent<RewardUI>();
    SceneObject* icon = Placed(&root, "RewardIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0});
    // No sprite is set here, only a white tint.
    Picture(icon, nullptr, Color::White());
    icon->AddComponent<RewardItemUI>();
    layer->_originalObject = icon;
    layer->_prewarm = true;
    // At three icons per item, 24 is enough for eight items.
    layer->_prewarmCount = 24;

    auto* victory = root.AddComponent<VictoryRewards>();
    victory->_rewardUI = layer;
    victory->_iconsPerItem = 3;
    // Has to be a reference: the lines below write straight into the component's settings, and a
    // copy would be lost.
    RewardItemSettings& s = victory->Settings;
    s.SpawnArea = {34, 34};
    // Slow off the slot, quick into the card.
    s.MoveCurve = Keys({{0, 0}, {1, 1}});
    // A straight line between the two keys would have slope 1; the curve leaves the first at 0.2
    // and arrives at the second at 2.2. Both indices rely on the curve having exactly these two
    // keys.
    s.MoveCurve.keys[0].outTangent = 0.2f;
    s.MoveCurve.keys[1].inTangent = 2.2f;
    // Grows from 0.7 to a peak of 1.15 at 0.4, then shrinks to 0.35 at the end.
    s.ScaleCurve = Keys({{0, 0.7f}, {0.4f, 1.15f}, {1, 0.35f}});
    s.Delay = 0.45f;
    s.Duration = 0.8f;
}

}  // namespace

// Registers the pictures first, so the sprite names used by the builders are known before either
// builder can run.
void RegisterDebugTemplates() {
    RegisterUiArt();
    engine::World& world = engine::World::Get();
    world.RegisterTemplateBuilder(DEBUG_UI_TEMPLATE, BuildDebugUI);
    world.RegisterTemplateBuilder(REWARD_UI_TEMPLATE, BuildRewardUI);
}

}  // namespace content::ui
