/*
 * Turns logged messages into coloured label lines and switches the debug panels on and off.
 * Creation installs the exception handler and subscribes to the log, button and game events; from
 * then on each message is coloured by its kind and reaches DebugLog, which copies the label
 * template and trims the oldest lines. Unsubscribe undoes the log and game subscriptions and
 * removes the handler.
 */
#include "presentation/DebugUI/DebugUI.h"

#include "core/Services/ServicesEvents.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "presentation/DebugUI/ShownText.h"

// Copies just the editor values. The handler, lines, queue and flags start fresh, so a copy counts
// as unsubscribed until its own OnCreate and its destructor leaves the original's subscriptions
// alone.
DebugUI::DebugUI(const DebugUI& o)
    : ComponentT(o),
      _logButton(o._logButton),
      _levelsButton(o._levelsButton),
      _fpsButton(o._fpsButton),
      _logUI(o._logUI),
      _levelsUI(o._levelsUI),
      _fpsUI(o._fpsUI),
      LabelObject(o.LabelObject),
      _scrollView(o._scrollView),
      _logColor(o._logColor),
      _warningColor(o._warningColor),
      _errorColor(o._errorColor) {}

DebugUI::~DebugUI() { Unsubscribe(); }

// A new reference field has to be added both here and in the copy constructor. The console lines
// are absent because a copy starts with none.
void DebugUI::RemapRefs(engine::RefRemapper& r) {
    r(_logButton);
    r(_levelsButton);
    r(_fpsButton);
    r(_logUI);
    r(_levelsUI);
    r(_fpsUI);
    r(LabelObject);
    r(_scrollView);
}

std::string DebugUI::Colored(const engine::Color& color, const std::string& message) {
    return "<color=#" + engine::ToHexRGBA(color) + ">" + message + "</color>";
}

void DebugUI::OnCreate() {
    // Every exception the engine logs reaches the console as its full text.
    _logHandler = std::make_unique<Debug::LogHandler>([this](const std::string& text) { LogException(text); });
    // Installed only after construction, because the constructor records the current handler as
    // the one to forward to; the other way round it would forward to itself.
    engine::SetLogHandler(_logHandler.get());
    if (LabelObject) LabelObject->Object().SetActive(false);
    Debug::OnLog += engine::Bind(this, &DebugUI::Log);
    Debug::OnError += engine::Bind(this, &DebugUI::LogError);
    Debug::OnWarning += engine::Bind(this, &DebugUI::LogWarning);
    Debug::OnException += engine::Bind(this, &DebugUI::LogException);
    if (_logButton) _logButton->onClick += engine::Bind(this, &DebugUI::ToggleLog);
    if (_levelsButton) _levelsButton->onClick += engine::Bind(this, &DebugUI::ToggleLevels);
    if (_fpsButton) _fpsButton->onClick += engine::Bind(this, &DebugUI::ToggleFps);
    ServicesEvents::OnInit += engine::Bind(this, &DebugUI::GameInit);
    ServicesEvents::OnStartGame += engine::Bind(this, &DebugUI::StartGame);
    _subscribed = true;
}

void DebugUI::OnStart() {
    // The performance panel runs its own creation now and stays hidden. (Not at creation: the
    // screen is created while its copy is being made, when showing a child creates nothing yet.)
    if (_fpsUI) {
        _fpsUI->SetActive(true);
        _fpsUI->SetActive(false);
    }
    // Last among its siblings, the screen is drawn above every other.
    engine::Transform& self = GetTransform();
    // Moving out to the grandparent and back puts the screen at the end of its parent's children.
    // Without a grandparent the order is left as it is.
    engine::Transform* parent = self.Parent();
    if (parent && parent->Parent()) {
        self.SetParent(parent->Parent(), false);
        self.SetParent(parent, false);
    }
}

void DebugUI::OnDestroy() { Unsubscribe(); }

// Both OnDestroy and the destructor call this; the flag makes the second call do nothing.
void DebugUI::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    Debug::OnLog -= engine::Bind(this, &DebugUI::Log);
    Debug::OnError -= engine::Bind(this, &DebugUI::LogError);
    Debug::OnWarning -= engine::Bind(this, &DebugUI::LogWarning);
    Debug::OnException -= engine::Bind(this, &DebugUI::LogException);
    ServicesEvents::OnInit -= engine::Bind(this, &DebugUI::GameInit);
    ServicesEvents::OnStartGame -= engine::Bind(this, &DebugUI::StartGame);
    // The handler puts the one before it back; its callback must not outlive this screen.
    Debug::LogHandler::OnException = nullptr;
    _logHandler.reset();
}

void DebugUI::Log(const std::string& message) { DebugLog(Colored(_logColor, message)); }
void DebugUI::LogWarning(const std::string& message) { DebugLog(Colored(_warningColor, message)); }
void DebugUI::LogError(const std::string& message) { DebugLog(Colored(_errorColor, message)); }
void DebugUI::LogException(const std::string& message) { DebugLog(Colored(_errorColor, message)); }

void DebugUI::DebugLog(const std::string& message) {
    if (!LabelObject) return;
    // Creating a line can itself log and re-enter this method. Such a message is queued rather
    // than added to the batch, whose iterators a push_back could invalidate.
    if (_adding) {
        _queued.push_back(message);
        return;
    }
    _adding = true;
    std::vector<std::string> batch{message};
    while (!batch.empty()) {
        for (const std::string& text : batch) {
            engine::SceneObject* line = engine::Instantiate(LabelObject->Object(), LabelObject->GetTransform().Parent());
            line->SetActive(true);
            SetShownText(line->GetComponentInChildren<engine::Text>(true), text);
            _lines.emplace_back(line);
            // The 1001st line pushes out the first. A line already destroyed elsewhere has an
            // empty reference, but its entry is still popped, so the loop ends.
            while (_lines.size() > MAX_LINES) {
                if (engine::SceneObject* oldest = _lines.front().Get()) {
                    oldest->SetActive(false);
                    engine::Destroy(oldest);
                }
                _lines.pop_front();
            }
        }
        // Messages queued during this batch become the next one, until a pass queues nothing. A
        // moved-from vector has no guaranteed content, hence the clear.
        batch = std::move(_queued);
        _queued.clear();
    }
    _adding = false;
}

void DebugUI::Enable(bool value) {
    for (const auto* button : {&_logButton, &_levelsButton, &_fpsButton})
        if (engine::Button* b = button->Get()) b->Object().SetActive(value);
}

void DebugUI::Toggle(engine::SceneObject* panel) {
    if (panel) panel->SetActive(!panel->ActiveSelf());
}
