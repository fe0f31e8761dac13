/*
 * Samples frame timings while the panel is enabled and shows them as graphs and text. Counter
 * passes each frame's figures to Sample, which updates the current, extreme and average values,
 * feeds the histories and, when the update interval has passed, redraws lines and labels. OnCreate
 * must run first, since it fills the histories that the later steps index and shift. Log messages
 * take a separate path, straight from the Debug events to the console label.
 */
#include "presentation/DebugUI/FPSDebugUI.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Profiler.h"
#include "engine/render/GpuTiming.h"
#include "engine/time/Time.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/Debug.h"
#include "presentation/DebugUI/ShownText.h"

namespace {

namespace ExtensionMethods = Tarvo::Utils::ExtensionMethods;

// A template set in the editor, else the label's text as it stands at creation.
std::string TemplateOf(const std::string& set, const engine::Ref<engine::Text>& text) {
    return !set.empty() ? set : text ? text->GetText() : std::string();
}

// The minimum starts at the largest float and the maximum at the lowest, so the first sample sets
// both.
void Extremes(FPSDebugUI::FPS& f) {
    f.MinFPS = ExtensionMethods::Min(f.CurrentFPS, f.MinFPS);
    f.MaxFPS = ExtensionMethods::Max(f.CurrentFPS, f.MaxFPS);
}

// Drops the oldest value for each new one, so the length stays fixed. The history must not be
// empty, as erasing from an empty vector is undefined.
void Push(std::vector<float>& history, float value) {
    history.erase(history.begin());
    history.push_back(value);
}

// Counts a megabyte as 1,000,000 bytes: 12,340,000 bytes read as 12.3.
std::string Megabytes(int64_t bytes) {
    return ExtensionMethods::Format("{0:0.0}", static_cast<double>(bytes) / 1e6);
}

}  // namespace

void FPSDebugUI::OnCreate() {
    _fps = {};
    _cpuTime = {};
    _gpuTime = {};
    // Histories start full, with the smallest positive float in every slot, so a graph has all its
    // points from the first draw.
    const float tiny = std::numeric_limits<float>::denorm_min();
    _fpsValues.assign(LINES_POINTS_COUNT, tiny);
    _cpuValues.assign(LINES_POINTS_COUNT, tiny);
    _gpuValues.assign(LINES_POINTS_COUNT, tiny);
    _fpsTemplate = TemplateOf(_fpsTemplate, _fpsText);
    _cpuTemplate = TemplateOf(_cpuTemplate, _cpuText);
    _gpuTemplate = TemplateOf(_gpuTemplate, _gpuText);
    _memoryTemplate = TemplateOf(_memoryTemplate, _memoryText);
    // One method serves all four kinds, so the label holds the latest message whatever its kind.
    Debug::OnLog += engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnError += engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnWarning += engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnException += engine::Bind(this, &FPSDebugUI::ShowMessage);
    _subscribed = true;
}

void FPSDebugUI::OnDestroy() { Unsubscribe(); }

void FPSDebugUI::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    Debug::OnLog -= engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnError -= engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnWarning -= engine::Bind(this, &FPSDebugUI::ShowMessage);
    Debug::OnException -= engine::Bind(this, &FPSDebugUI::ShowMessage);
}

void FPSDebugUI::ShowMessage(const std::string& message) {
    SetShownText(_consoleText.Get(), message);
}

void FPSDebugUI::OnEnable() {
    engine::GpuTiming::SetEnabled(true);
    StartRoutine(Counter());
}

void FPSDebugUI::OnDisable() { engine::GpuTiming::SetEnabled(false); }

engine::Routine FPSDebugUI::Counter() {
    // Resets just the average; the extremes and histories carry on from the last time the panel
    // was shown.
    Restart();
    for (;;) {
        // Empty when there is no GPU figure; it is then passed on as -1, which Sample reads as not
        // available.
        const auto gpu = engine::GpuTiming::LastCameraMilliseconds();
        Sample(engine::Time::UnscaledDeltaTime(),
               static_cast<float>(engine::Profiler::LastFrameMilliseconds("PlayerLoop")),
               gpu ? static_cast<float>(*gpu) : -1.0f, engine::Time::RealtimeSinceStartup());
        co_await engine::EndOfFrame();
    }
}

void FPSDebugUI::Sample(float realDeltaTime, float cpuMs, float gpuMs, float realTimeSinceStartup) {
    // A frame of 0.02 s gives 50. A zero delta gives infinity, which the clamp below cuts to
    // 2147483648 so the running sum stays finite.
    const float fps = realDeltaTime > 0 ? 1.0f / realDeltaTime : std::numeric_limits<float>::infinity();
    _fps.CurrentFPS = std::clamp(std::isnan(fps) ? 0.0f : fps, 0.0f, 2147483648.0f);
    _cpuTime.CurrentFPS = cpuMs;
    _gpuAvailable = gpuMs >= 0;
    _gpuTime.CurrentFPS = _gpuAvailable ? gpuMs : 0;
    // This sums frame rates, not frames. The divisor starts at 1 and is raised after the division,
    // so it equals the number of samples so far: 60 and then 30 give 60 / 1, then 90 / 2 = 45.
    _framesCount += _fps.CurrentFPS;
    Extremes(_fps);
    _fps.AverageFPS = _framesCount / static_cast<float>(_itteration);
    Extremes(_cpuTime);
    // Frames the renderer could not time would pull the smallest GPU time to a false zero.
    if (_gpuAvailable) Extremes(_gpuTime);
    ++_itteration;
    // With this set, the histories take a value every frame and span 75 frames; otherwise they
    // take one per display update, at least 7.5 seconds at the default interval.
    if (_updateAlways) UpdateValues();
    // The counter passes 5 on the fifth sample after a restart, so the display waits until then.
    // Afterwards, an update at 12.0 s allows the next one once 12.1 s has passed.
    if (_itteration > 5 && realTimeSinceStartup > _updateTimer + _updateTime) {
        _updateTimer = realTimeSinceStartup;
        if (!_updateAlways) UpdateValues();
        UpdateLines();
        UpdateText();
    }
}

void FPSDebugUI::UpdateValues() {
    Push(_fpsValues, _fps.CurrentFPS);
    Push(_cpuValues, _cpuTime.CurrentFPS);
    Push(_gpuValues, _gpuTime.CurrentFPS);
}

void FPSDebugUI::UpdateLines() {
    const int n = static_cast<int>(_fpsValues.size());
    // Each graph spans [-1, 1] between its own extremes; a measure that has not moved yet (or
    // was never measured) has no span and draws flat through the middle.
    auto y = [](float value, const FPS& f) {
        const float span = f.MaxFPS - f.MinFPS;
        if (!(span > 0) || !std::isfinite(span)) return 0.0f;
        // Between extremes of 20 and 60, a value of 50 maps to 30 * 2 / 40 - 1 = 0.5. The clamp
        // holds the near-zero starting values at the bottom edge.
        return std::clamp((value - f.MinFPS) * 2 / span - 1, -1.0f, 1.0f);
    };
    std::vector<engine::Vec2> fps, cpu, gpu;
    fps.reserve(LINES_POINTS_COUNT);
    cpu.reserve(LINES_POINTS_COUNT);
    gpu.reserve(LINES_POINTS_COUNT);
    // The index runs to the constant, so all three histories must keep the length OnCreate gave
    // them.
    for (int i = 0; i < LINES_POINTS_COUNT; ++i) {
        const float x = -1 + 2 * static_cast<float>(i) / static_cast<float>(n);
        const size_t k = static_cast<size_t>(i);
        fps.emplace_back(x, y(_fpsValues[k], _fps));
        cpu.emplace_back(x, y(_cpuValues[k], _cpuTime));
        gpu.emplace_back(x, y(_gpuValues[k], _gpuTime));
    }
    UpdateLine(_fpsLine.Get(), std::move(fps));
    UpdateLine(_cpuLine.Get(), std::move(cpu));
    UpdateLine(_gpuLine.Get(), std::move(gpu));
}

void FPSDebugUI::UpdateLine(UILineRenderer* line, std::vector<engine::Vec2> points) {
    if (!line) return;
    line->SetEnabled(false);
    line->SetPoints(std::move(points));
    line->SetEnabled(true);
}

void FPSDebugUI::UpdateText() {
    // The current rate picks the colour: 20 maps to 0 on the gradient, 35 to 0.5 and 50 to 1.
    const std::string color = engine::ToHexRGBA(_colorGradient.Evaluate((_fps.CurrentFPS - 20) / 30));
    // Template arguments in order: average, current, smallest, largest and the colour's hex
    // digits.
    if (_fpsText)
        SetShownText(_fpsText.Get(), ExtensionMethods::Format(_fpsTemplate, ExtensionMethods::Format("{0:0}", _fps.AverageFPS),
                                                   ExtensionMethods::Format("{0:0}", _fps.CurrentFPS),
                                                   ExtensionMethods::Format("{0:0}", _fps.MinFPS),
                                                   ExtensionMethods::Format("{0:0}", _fps.MaxFPS), color));
    if (_cpuText)
        SetShownText(_cpuText.Get(),
                     ExtensionMethods::Format(_cpuTemplate, ExtensionMethods::Format("{0:0.00}", _cpuTime.CurrentFPS)));
    if (_gpuText)
        SetShownText(_gpuText.Get(), _gpuAvailable
                              ? ExtensionMethods::Format(_gpuTemplate, ExtensionMethods::Format("{0:0.00}", _gpuTime.CurrentFPS))
                              : _gpuMissingText);
    // Template arguments in order: allocated, reserved and unused reserved memory.
    if (_memoryText)
        SetShownText(_memoryText.Get(), ExtensionMethods::Format(_memoryTemplate, Megabytes(engine::Profiler::TotalAllocatedMemory()),
                                                      Megabytes(engine::Profiler::TotalReservedMemory()),
                                                      Megabytes(engine::Profiler::TotalUnusedReservedMemory())));
    ++_displayUpdates;
}
