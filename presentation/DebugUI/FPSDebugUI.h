#pragma once
// The performance panel of the debug screen. While shown it measures every frame the frame rate,
// the CPU time of the engine's frame loop and the GPU time of camera rendering, keeps the last
// LINES_POINTS_COUNT values of each, and a few times a second draws the three histories as line
// graphs and writes the current, average, smallest and largest values, the memory in use and
// the last log message. Hidden, it measures nothing and rebuilds nothing; GPU timing is only
// asked of the renderer while the panel is shown, and reads "n/a" where the renderer cannot
// time (headless, or a driver without timer queries).
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Gradient.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "presentation/DebugUI/UILineRenderer.h"

class FPSDebugUI : public engine::ComponentT<FPSDebugUI> {
public:
    static constexpr int LINES_POINTS_COUNT = 75;

    struct FPS {
        float CurrentFPS = 0;
        float AverageFPS = 0;
        float MinFPS = std::numeric_limits<float>::max();
        float MaxFPS = -std::numeric_limits<float>::max();
    };

    // Editor values.
    engine::Gradient _colorGradient;
    bool _updateAlways = true;
    float _updateTime = 0.1f;  // real seconds between display updates
    engine::Ref<UILineRenderer> _fpsLine, _cpuLine, _gpuLine;
    engine::Ref<engine::Text> _fpsText, _cpuText, _gpuText, _memoryText, _consoleText;
    // What the GPU label reads where the renderer cannot time.
    std::string _gpuMissingText = "GPU n/a";
    // Format texts with numbered placeholders; left empty, each is its label's text at creation.
    std::string _fpsTemplate, _cpuTemplate, _gpuTemplate, _memoryTemplate;

    void UpdateValues();
    void UpdateLines();
    void UpdateText();
    static void UpdateLine(UILineRenderer* line, std::vector<engine::Vec2> points);

    // What showing the panel does before the first pass: the average starts again.
    void Restart() {
        _itteration = 1;
        _framesCount = 0;
    }
    // One pass of the counter routine, from the given frame figures (the routine reads them from
    // the engine); `gpuMs` negative when the GPU time is not known.
    void Sample(float realDeltaTime, float cpuMs, float gpuMs, float realTimeSinceStartup);

    const FPS& FrameRate() const { return _fps; }
    const FPS& CpuTime() const { return _cpuTime; }
    const FPS& GpuTime() const { return _gpuTime; }
    bool GpuAvailable() const { return _gpuAvailable; }
    const std::vector<float>& FpsValues() const { return _fpsValues; }
    const std::vector<float>& CpuValues() const { return _cpuValues; }
    const std::vector<float>& GpuValues() const { return _gpuValues; }
    int DisplayUpdates() const { return _displayUpdates; }

    void RemapRefs(engine::RefRemapper& r) override {
        r(_fpsLine);
        r(_cpuLine);
        r(_gpuLine);
        r(_fpsText);
        r(_cpuText);
        r(_gpuText);
        r(_memoryText);
        r(_consoleText);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Counter();
    void ShowMessage(const std::string& message);
    void Unsubscribe();

    std::vector<float> _fpsValues, _cpuValues, _gpuValues;
    FPS _fps, _cpuTime, _gpuTime;
    int _itteration = 0;
    float _framesCount = 0;
    float _updateTimer = 0;
    bool _gpuAvailable = false;
    bool _subscribed = false;
    int _displayUpdates = 0;
};
