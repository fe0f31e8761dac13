#pragma once
// The debug screen: an on-screen console with every message of the game's logger as a coloured
// line (and every exception the engine logs, caught or not), and three buttons that open the
// console, the level list and the performance panel. The buttons are offered while a level is
// being set up and go at the first press of play; an open panel stays open. The game service
// shows the screen only in debug runs; hidden from the start, it is never created and costs
// nothing.
//
// The console keeps the newest MAX_LINES lines: a long test session would otherwise grow it,
// and the frame's layout with it, for ever.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "presentation/Debug.h"
#include "presentation/UI/BaseUI.h"

class DebugUI : public engine::ComponentT<DebugUI, BaseUI> {
public:
    static constexpr size_t MAX_LINES = 1000;

    // Editor values.
    engine::Ref<engine::Button> _logButton, _levelsButton, _fpsButton;
    engine::Ref<engine::SceneObject> _logUI, _levelsUI, _fpsUI;
    engine::Ref<engine::RectTransform> LabelObject;  // one console line: a text label and a DebugUILabel
    engine::Ref<engine::RectTransform> _scrollView;  // the content holding the lines
    engine::Color _logColor = engine::Color::White();
    engine::Color _warningColor{1, 0.85f, 0.2f, 1};
    engine::Color _errorColor{1, 0.35f, 0.35f, 1};

    DebugUI() = default;
    DebugUI(const DebugUI& o);
    ~DebugUI() override;

    void Log(const std::string& message);
    void LogWarning(const std::string& message);
    void LogError(const std::string& message);
    void LogException(const std::string& message);
    // Adds one console line with `message` as it stands (markup included).
    void DebugLog(const std::string& message);
    // Shows or hides the three buttons.
    void Enable(bool value);

    // The console lines, oldest first.
    const std::deque<engine::Ref<engine::SceneObject>>& Lines() const { return _lines; }

    // `message` in the colour markup of text labels.
    static std::string Colored(const engine::Color& color, const std::string& message);

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    void GameInit() { Enable(true); }
    void StartGame() { Enable(false); }
    void ToggleLog() { Toggle(_logUI.Get()); }
    void ToggleLevels() { Toggle(_levelsUI.Get()); }
    void ToggleFps() { Toggle(_fpsUI.Get()); }
    static void Toggle(engine::SceneObject* panel);

    std::unique_ptr<Debug::LogHandler> _logHandler;
    std::deque<engine::Ref<engine::SceneObject>> _lines;
    // Lines logged while a line is being added (by the engine, say) wait for it to finish.
    std::vector<std::string> _queued;
    bool _adding = false;
    bool _subscribed = false;
};
