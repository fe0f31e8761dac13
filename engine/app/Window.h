#pragma once
// The window driver: the game in an SDL2 window with an OpenGL 3.3 core context (portrait 9:16
// by default, resizable, high-DPI aware; F11 toggles desktop full screen, Esc goes to the game), frame pacing at
// the target frame rate, and SDL mouse and touch events into the engine's input state.
//
// Screenshots always come from the real GL renderer. A windowed run reads its last frame back; a
// headless run steps its frames without drawing and then draws the final state once through an
// offscreen GL context (SDL's offscreen driver needs no X server; under Xvfb a hidden window
// serves), so that `--headless --frames N --screenshot PATH` works on any CI machine with Mesa.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct RunOptions;
class InputScript;
struct Picture;

// Runs the game as the options say: headless with --headless, otherwise in a window; without a
// display it says so in one line and runs headless. `afterFrame` is called after every frame and
// ends the run by returning true. Returns the process exit status: 0, or 1 when a screenshot
// that was asked for could not be written.
//
// `setUp`, the game's own set-up (its build list, its first scenes), runs once before the first
// frame: in a window run on a thread of its own while the window and its GL context come up, so
// it must call neither SDL nor GL (the engine's own objects are its alone until it ends); what it
// throws comes out of RunGame.
int RunGame(const RunOptions& options, const InputScript* script, const std::function<bool()>& afterFrame = {},
            const std::function<void()>& setUp = {});

// Sets up what the window's system libraries read from the environment as they start; a
// player's own settings are kept. Call before any thread starts (it changes the environment),
// and only for a run that opens a window.
void PrepareWindowEnvironment();

// Asks for a PNG of the next frame drawn (at the end of the current one in headless runs). The
// result is logged; false at once when another request is pending.
bool RequestScreenshot(const std::string& path);

// The open window (false, doing nothing, when the run has none): its size in window units, the
// system's minimise and restore, and F11's full screen.
bool ResizeWindow(int width, int height);
bool SetWindowMinimized(bool minimized);
bool ToggleWindowFullscreen();
bool WindowIsFullscreen();

// Makes the window driver act as if the driver had reset its GL context (tests of the recovery).
void SimulateContextLoss();

// The GL renderer without a visible window, for headless screenshots and tests. While one
// exists the render world draws through it; destroying it goes back to the headless backend.
class OffscreenRenderer {
public:
    // Null, with `error` saying why (no GL 3.3, no video driver at all).
    static std::unique_ptr<OffscreenRenderer> Start(std::string& error);
    ~OffscreenRenderer();

    // Draws a whole frame of the current scene now (every camera and the overlay) and reads the
    // screen back. False when nothing was drawn (no camera).
    bool Capture(Picture& out);

private:
    OffscreenRenderer() = default;
};

// Draws the scene once through the GL renderer (starting an offscreen one if needed) and writes
// it as a PNG. False with `error` naming the file or the cause.
bool WriteScreenshot(const std::string& path, std::string& error);

}  // namespace engine
