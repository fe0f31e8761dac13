#include <stdexcept>

#include "ui/UiFixture.h"
#include "content/ui/DebugTemplates.h"
#include "core/Services/ServicesEvents.h"
#include "engine/render/GpuTiming.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"
#include "presentation/Debug.h"
#include "presentation/DebugUI/DebugUI.h"
#include "presentation/DebugUI/FPSDebugUI.h"

using namespace engine;

namespace {

class DebugUITest : public uitest::UiTest {
protected:
    // The shipped debug screen under a canvas, shown.
    DebugUI* Screen() {
        content::ui::RegisterDebugTemplates();
        SceneObject* canvas = MakeCanvas();
        SceneObject* screen = Instantiate(*FindTemplate(content::ui::DEBUG_UI_TEMPLATE), &canvas->GetTransform());
        screen->SetActive(true);
        Frames(1);  // its first frame
        return screen->GetComponent<DebugUI>();
    }
    // What a label shows: its value where it is a localised value label (no texts are loaded
    // here to put it in), else its text.
    static std::string Shown(const Text* label) {
        if (const auto* value = label->GetComponent<Tarvo::Localisation::LocalisationTextMeshValue>()) return value->Value();
        return label->GetText();
    }
    static std::string TextOf(const Ref<SceneObject>& line) {
        return line ? Shown(line->GetComponentInChildren<Text>(true)) : "(gone)";
    }
    static std::string Last(const DebugUI& ui, size_t back = 0) {
        return ui.Lines().size() > back ? TextOf(ui.Lines()[ui.Lines().size() - 1 - back]) : "(none)";
    }
};

TEST_F(DebugUITest, EachKindIsOneLineInItsColourMarkup) {
    DebugUI* ui = Screen();
    ui->_logColor = Color{1, 1, 1, 1};
    ui->_warningColor = Color{1, 0.5f, 0, 1};
    ui->_errorColor = Color{0.2f, 0, 0, 0.5f};
    Debug::Log(42);
    EXPECT_EQ(Last(*ui), "<color=#FFFFFFFF>Log: 42</color>");
    Debug::LogWarning("low on sky");
    EXPECT_EQ(Last(*ui), "<color=#FF8000FF>Warning: low on sky</color>");
    Debug::LogError("no board");
    EXPECT_EQ(Last(*ui), "<color=#33000080>Error: no board</color>");
    EXPECT_EQ(ui->Lines().size(), 3u);
    // Shown, not hidden like the template.
    EXPECT_TRUE(ui->Lines().back()->ActiveSelf());
    EXPECT_FALSE(ui->LabelObject->Object().ActiveSelf());
}

TEST_F(DebugUITest, ExceptionsReachTheConsoleOnceFromTheEngineAndTwiceThroughTheLogger) {
    DebugUI* ui = Screen();
    const std::string red = "<color=#" + ToHexRGBA(ui->_errorColor) + ">";
    Debug::LogException(std::runtime_error("boom"));
    ASSERT_EQ(ui->Lines().size(), 2u);
    // First the handler's full text of its own wrapping, then the logger's line.
    const std::string handler = Last(*ui, 1);
    EXPECT_EQ(handler.rfind(red, 0), 0u) << handler;
    EXPECT_NE(handler.find("Exception: Exception: boom"), std::string::npos) << handler;
    EXPECT_NE(handler.find("runtime_error: boom"), std::string::npos) << handler;
    EXPECT_EQ(Last(*ui), red + "Exception: boom</color>");

    // Only the engine logs this one: one line, its full text; the engine's log still has it.
    log.entries.clear();
    log::Exception(std::make_exception_ptr(std::logic_error("deep")));
    ASSERT_EQ(ui->Lines().size(), 3u);
    EXPECT_NE(Last(*ui).find("Exception: deep ---> std::logic_error: deep"), std::string::npos) << Last(*ui);
    EXPECT_EQ(log.CountContaining(LogType::Exception, "deep"), 1);
}

TEST_F(DebugUITest, MessagesBeforeTheScreenAreNotShownAndTheConsoleKeepsTheNewestThousand) {
    Debug::Log("too early");
    DebugUI* ui = Screen();
    EXPECT_TRUE(ui->Lines().empty());
    const int total = static_cast<int>(DebugUI::MAX_LINES) + 5;
    for (int i = 0; i < total; ++i) Debug::Log(i);
    ASSERT_EQ(ui->Lines().size(), DebugUI::MAX_LINES);
    EXPECT_NE(TextOf(ui->Lines().front()).find("Log: 5<"), std::string::npos);
    EXPECT_NE(Last(*ui).find("Log: " + std::to_string(total - 1) + "<"), std::string::npos);
    Frames(1);
    // The dropped lines are gone from the scene too, not only from the list.
    EXPECT_EQ(ui->LabelObject->GetTransform().Parent()->Children().size(), DebugUI::MAX_LINES + 1);
}

TEST_F(DebugUITest, ButtonsComeWithTheSetUpAndGoAtTheFirstPressWhileOpenPanelsStay) {
    DebugUI* ui = Screen();
    ServicesEvents::Init();
    for (const auto* b : {&ui->_logButton, &ui->_levelsButton, &ui->_fpsButton}) EXPECT_TRUE((*b)->Object().ActiveSelf());
    // The console button opens the console; the performance panel starts hidden.
    EXPECT_FALSE(ui->_logUI->ActiveSelf());
    EXPECT_FALSE(ui->_fpsUI->ActiveSelf());
    ui->_logButton->onClick.Raise();
    EXPECT_TRUE(ui->_logUI->ActiveSelf());
    ServicesEvents::StartGame();
    for (const auto* b : {&ui->_logButton, &ui->_levelsButton, &ui->_fpsButton}) EXPECT_FALSE((*b)->Object().ActiveSelf());
    EXPECT_TRUE(ui->_logUI->ActiveSelf());
    ServicesEvents::Init();
    EXPECT_TRUE(ui->_fpsButton->Object().ActiveSelf());
}

TEST_F(DebugUITest, AShortLineGrowsOnceAndALongOneUntilItsFontIsFull) {
    DebugUI* ui = Screen();
    ui->_logUI->SetActive(true);
    const float template_ = ui->LabelObject->Size().y;
    Debug::Log("short");
    Debug::Log(std::string(600, 'x'));
    // Without the texts loaded the localised lines show nothing: show what they would.
    for (const auto& line : ui->Lines()) line->GetComponentInChildren<Text>()->SetText(TextOf(line));
    Frames(40);
    const auto height = [](const Ref<SceneObject>& line) { return RectTransform::Of(*line)->Size().y; };
    EXPECT_FLOAT_EQ(height(ui->Lines()[0]), template_ + 10);
    EXPECT_GT(height(ui->Lines()[1]), template_ + 10);
}

TEST_F(DebugUITest, AHiddenPerformancePanelMeasuresNothingAndTheGpuReadsNotAvailableHeadless) {
    DebugUI* ui = Screen();
    auto* panel = ui->_fpsUI->GetComponent<FPSDebugUI>();
    // Created at the screen's first frame (one pass while it was shown for that), then hidden.
    ASSERT_EQ(panel->FpsValues().size(), 75u);
    EXPECT_EQ(panel->FpsValues().front(), std::numeric_limits<float>::denorm_min());
    const std::vector<float> before = panel->CpuValues();
    Frames(30);
    EXPECT_EQ(panel->DisplayUpdates(), 0);
    EXPECT_EQ(panel->CpuValues(), before);
    EXPECT_FALSE(GpuTiming::Enabled());

    ui->_fpsButton->onClick.Raise();
    Frames(30);
    EXPECT_GT(panel->DisplayUpdates(), 0);
    EXPECT_NEAR(panel->FrameRate().CurrentFPS, 60, 0.5f);
    EXPECT_FALSE(panel->GpuAvailable());
    EXPECT_EQ(Shown(panel->_gpuText.Get()), "GPU n/a");
    Debug::LogWarning("last words");
    EXPECT_EQ(Shown(panel->_consoleText.Get()), "Warning: last words");
}

TEST_F(DebugUITest, ThePanelShowsFromItsFifthPassWithEachGraphScaledToItsOwnExtremes) {
    DebugUI* ui = Screen();
    auto* panel = ui->_fpsUI->GetComponent<FPSDebugUI>();
    panel->Restart();
    float clock = 100;
    auto pass = [&](float fps, float cpu, float gpu) { panel->Sample(1 / fps, cpu, gpu, clock += 1); };
    for (int i = 0; i < 4; ++i) pass(60, 2, -1);
    EXPECT_EQ(panel->DisplayUpdates(), 0);
    pass(60, 2, -1);
    EXPECT_EQ(panel->DisplayUpdates(), 1);
    // Every graph within its control; the GPU, never timed, lies flat through the middle.
    for (const auto* line : {&panel->_fpsLine, &panel->_cpuLine, &panel->_gpuLine}) {
        ASSERT_EQ((*line)->Points().size(), 75u);
        for (const Vec2& p : (*line)->Points()) {
            EXPECT_GE(p.y, -1.0f);
            EXPECT_LE(p.y, 1.0f);
            EXPECT_GE(p.x, -1.0f);
            EXPECT_LT(p.x, 1.0f);
        }
    }
    for (const Vec2& p : panel->_gpuLine->Points()) EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(Shown(panel->_gpuText.Get()), "GPU n/a");
    EXPECT_NE(Shown(panel->_fpsText.Get()).find("60</color> FPS"), std::string::npos) << Shown(panel->_fpsText.Get());

    // A slow frame: the frame-rate colour is the gradient's first, and the graph spans [-1, 1].
    pass(10, 8, 3);
    const std::string first = "<color=#" + ToHexRGBA(panel->_colorGradient.Evaluate(0)) + ">";
    EXPECT_EQ(Shown(panel->_fpsText.Get()).rfind(first, 0), 0u) << Shown(panel->_fpsText.Get());
    EXPECT_EQ(Shown(panel->_cpuText.Get()), "CPU 8.00 ms");
    EXPECT_EQ(Shown(panel->_gpuText.Get()), "GPU 3.00 ms");
    EXPECT_FLOAT_EQ(panel->_fpsLine->Points().back().y, -1);
    EXPECT_FLOAT_EQ(panel->_cpuLine->Points().back().y, 1);
    EXPECT_FLOAT_EQ(panel->FrameRate().MinFPS, 10);
    EXPECT_FLOAT_EQ(panel->FrameRate().MaxFPS, 60);
    pass(120, 1, 2);
    const std::string last = "<color=#" + ToHexRGBA(panel->_colorGradient.Evaluate(1)) + ">";
    EXPECT_EQ(Shown(panel->_fpsText.Get()).rfind(last, 0), 0u) << Shown(panel->_fpsText.Get());
    // Frames the GPU could not time leave its extremes alone.
    EXPECT_FLOAT_EQ(panel->GpuTime().MinFPS, 2);
    EXPECT_FLOAT_EQ(panel->GpuTime().MaxFPS, 3);
}

}  // namespace
