/*
 * Escape switches between Pause and Resume, with _paused as the state both of them check. Pause
 * saves the time scale and the input service's enabled state before changing them, and Resume
 * writes the same values back, so the two must stay paired. The panel's buttons are bound once in
 * OnStart and call the same public methods.
 */
#include "presentation/UI/PauseController.h"

#include "core/Services/Services.h"
#include "engine/app/Runner.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "gameplay/GameSequence.h"
#include "presentation/UI/Screens.h"
#include "presentation/UI/UIController.h"

PauseUI* PauseController::Panel() {
    // Looked up when first needed and then kept, so an unset reference is tried again on the next
    // call if the controller had no panel yet.
    if (!_panel)
        if (IUIController* controller = UIController::Instance.Get()) _panel = controller->Get<PauseUI>();
    return _panel.Get();
}

void PauseController::OnStart() {
    PauseUI* panel = Panel();
    if (!panel || _buttonsAttached) return;
    auto attach = [this](engine::Button* button, void (PauseController::*handler)()) {
        if (button) button->onClick += engine::Bind(this, handler);
    };
    attach(panel->ResumeButton.Get(), &PauseController::Resume);
    // The game service restarts the level on this button too; the panel only has to go.
    attach(panel->RestartButton.Get(), &PauseController::Resume);
    attach(panel->SoundButton.Get(), &PauseController::ToggleSound);
    attach(panel->LanguageButton.Get(), &PauseController::NextLanguage);
    attach(panel->QuitButton.Get(), &PauseController::Quit);
    _buttonsAttached = true;
}

void PauseController::OnUpdate() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (_paused) Resume();
    // Only a level can be paused: the splash has nothing to stop.
    else if (GameSequence::Instance) Pause();
}

void PauseController::Pause() {
    // A second Pause would save the zero time scale and the disabled input as the state to go back
    // to, and Resume would then leave the game frozen.
    if (_paused) return;
    _paused = true;
    _timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    if (IInputService* input = Services::Input()) {
        _inputWasEnabled = input->Enabled();
        input->SetEnabled(false);
    }
    if (PauseUI* panel = Panel()) panel->SetActive(true);
}

void PauseController::Resume() {
    // Resume is also called at each level tear-down, paused or not; without this check it would
    // overwrite the current time scale and input state with old saved values.
    if (!_paused) return;
    _paused = false;
    engine::Time::SetTimeScale(_timeScale);
    if (IInputService* input = Services::Input()) input->SetEnabled(_inputWasEnabled);
    if (PauseUI* panel = Panel()) panel->SetActive(false);
}

void PauseController::ToggleSound() {
    if (IAudioService* audio = Services::Audio()) audio->SetMute(!audio->Mute());
    if (PauseUI* panel = Panel()) panel->Refresh();
}

void PauseController::NextLanguage() {
    if (ILocalisationService* loc = Services::Localisation()) {
        // The thirteen languages in their order, and round again.
        const auto next = (static_cast<int32_t>(loc->Language()) + 1) % 13;
        // The remainder wraps the last language, 12, to 0. A negative stored value can stay
        // negative through the remainder, so it falls back to 0.
        loc->SetLanguage(static_cast<Tarvo::Localisation::LanguageType>(next < 0 ? 0 : next));
    }
    // The panel is open while its buttons are pressed, so its labels have to be rewritten here to
    // show the new language.
    if (PauseUI* panel = Panel()) panel->Refresh();
}

void PauseController::Quit() { engine::RequestQuit(); }
