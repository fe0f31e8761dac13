#pragma once
// Esc pauses the game: the pause panel comes up over everything, the board stops (time scale 0)
// and takes no touch; Esc again or the panel's resume button goes back to the game as it was.
// The panel also restarts the level (the game service listens to its restart button), switches
// the sound, changes the language and leaves the game. A scene switch closes the panel first.
#include "core/Services/GameEventsListener.h"
#include "engine/core/Object.h"
#include "presentation/UI/Screens.h"

class PauseController : public engine::ComponentT<PauseController, GameEventsListener> {
public:
    // Editor value: the panel, a screen made by the screen controller (found there when unset).
    engine::Ref<PauseUI> _panel;

    bool Paused() const { return _paused; }
    void Pause();
    void Resume();
    void ToggleSound();
    void NextLanguage();
    void Quit();

    void RemapRefs(engine::RefRemapper& r) override { r(_panel); }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void GameDeInitEvent() override { Resume(); }

private:
    PauseUI* Panel();

    bool _paused = false;
    float _timeScale = 1;
    bool _inputWasEnabled = true;
    bool _buttonsAttached = false;
};
