// The SDL2 window driver: opening the window and its GL context, a new context when the driver
// loses the old one, the frame step and its pacing (or the browser's main loop), and the run
// without a window.
#include "engine/app/Window.h"

#include "engine/app/internal/WindowState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/app/Script.h"
#include "engine/app/internal/FramePacing.h"
#include "engine/app/internal/Screenshots.h"
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

using namespace app_detail;

// Screen cameras draw at the engine's screen size; views come from the cameras each frame.
void InstallRenderHook() { FrameLoop::SetRenderHook(RenderFrameHook); }

bool OpenWindow(Window& w, const RunOptions& options, std::string& error) {
    // Portrait 9:16 at most 85% of the display's height.
    int height = 1280;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::min(height, static_cast<int>(usable.h * 0.85));
    height = std::max(height, 320);
    int width = height * 9 / 16;
    // An explicit --size keeps its shape, fitted to the display.
    if (options.width != 1080 || options.height != 1920) {
        const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
        width = static_cast<int>(std::lround(static_cast<float>(height) * aspect));
    }
    w.window = CreateGlWindow("Tether", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Small enough for every shape the layout serves (1:3 to 3:1 from 300 px on its short side).
    SDL_SetWindowMinimumSize(w.window, 150, 150);
    // A window far larger than any display shows nothing more and costs the driver a back buffer
    // of its size: at most the display, and never less than 4K.
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w.window), &bounds);
    SDL_SetWindowMaximumSize(w.window, std::max(kMaxScreenSide, bounds.w), std::max(kMaxScreenSide, bounds.h));
    w.context = MakeContext(w.window, error);
    if (!w.context) return false;
    w.vsync = SetSwapInterval();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &mode) == 0 && mode.refresh_rate > 0)
        w.refresh = mode.refresh_rate;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        w.dpi = ddpi;
    return true;
}

// The open window's renderer, and the window's sizes and density handed to the engine: once the
// game's set-up is over, as both change what it reads.
bool StartWindowRenderer(Window& w, std::string& error) {
    if (w.dpi > 0) Screen::SetDpi(w.dpi);
    std::string why;
    w.backend = StartRenderer(true, why);
    if (!w.backend) {
        error = "the renderer cannot start: " + why;
        return false;
    }
    w.UpdateSizes();
    return true;
}

// The game's own set-up, run beside the window opening on a thread of its own (in the browser,
// which has no threads here, at once). What it throws is thrown again on the calling thread when
// it is joined, as if it had run there.
class SetUpAlongside {
public:
    explicit SetUpAlongside(const std::function<void()>& setUp) {
        if (!setUp) return;
#ifdef __EMSCRIPTEN__
        setUp();
#else
        thread_ = std::thread([this, &setUp] {
            try {
                setUp();
            } catch (...) {
                error_ = std::current_exception();
            }
        });
#endif
    }
    SetUpAlongside(const SetUpAlongside&) = delete;
    SetUpAlongside& operator=(const SetUpAlongside&) = delete;
    ~SetUpAlongside() {
        if (thread_.joinable()) thread_.join();
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    std::thread thread_;
    std::exception_ptr error_;
};

// The driver threw the GL context away (a GPU reset, a driver update): a new context and a new
// renderer; the render world gives the new renderer every mesh, texture and font again.
bool RecreateContext(Window& w, std::string& error) {
    log::Warning("the GL context was lost; drawing goes on in a new one");
    w.contextLost = false;
    RenderWorld::Get().SetBackend(nullptr);
    w.backend = nullptr;
    if (w.context) SDL_GL_DeleteContext(w.context);
    w.context = MakeContext(w.window, error);
    if (!w.context) return false;
    w.vsync = SetSwapInterval();
    w.backend = StartRenderer(true, error);
    if (!w.backend) return false;
    w.screenW = w.screenH = 0;  // hand the new renderer its sizes
    w.UpdateSizes();
    return true;
}

bool ContextLost(const Window& w) {
    if (w.contextLost) return true;
    return gl::ContextReset();
}

void CloseWindow(Window& w) {
    // GL objects go while their context is current.
    if (w.context) SDL_GL_MakeCurrent(w.window, w.context);
    RenderWorld::Get().SetBackend(nullptr);
    if (w.context) SDL_GL_DeleteContext(w.context);
    DestroyGlWindow(w.window);
    w = Window{};
}

Window* g_window = nullptr;  // the open window, for the window controls below

// A player without a sound device still plays: the headless twin takes the sound.
void OpenSoundDevice() {
    std::string error;
    if (!Audio::OpenDevice(error)) log::Warning("audio: " + error + "; the game runs silent");
}

// One frame of a windowed run: events, the frame, screenshots and the swap. False when the run
// is over (the player quit, the frames asked for have run, or the game asked to stop).
struct WindowRun {
    Window* w = nullptr;
    RunOptions options;
    const InputScript* script = nullptr;
    std::function<bool()> afterFrame;
    int frame = 0;
    int status = 0;
    bool fixedStep = false;  // step options.frameTime instead of the time that really passed
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::time_point frameStart;
};

bool StepWindowFrame(WindowRun& run) {
    Window& w = *run.w;
    const RunOptions& options = run.options;
    const int frame = ++run.frame;
    if (options.frames >= 0 && frame > options.frames) return false;
    if (!PumpEvents(w)) return false;
    if (ContextLost(w)) {
        std::string error;
        if (!RecreateContext(w, error)) {
            // Without a context the game cannot be seen: say why and leave rather than hang.
            std::fprintf(stderr, "tether: %s\n", error.c_str());
            run.status = 1;
            return false;
        }
    }
    if (run.script) run.script->Apply(frame);
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    run.frameStart = now;
    double dt = std::chrono::duration<double>(now - run.last).count();
    run.last = now;
    if (frame == 1 || dt <= 0) dt = 1.0 / 60.0;
    if (run.fixedStep) dt = options.frameTime;
    FrameLoop::RunFrame(dt);

    const bool lastFrame = options.frames > 0 && frame == options.frames;
    WritePendingScreenshot(true);
    if (lastFrame && !options.screenshot.empty()) {
        std::string error;
        if (!WriteScreen(options.screenshot, error)) {
            std::fprintf(stderr, "tether: --screenshot: %s\n", error.c_str());
            run.status = 1;
        }
    }
    SDL_GL_SwapWindow(w.window);
    // The sound device, and the mixer library with it, opens once the first frame is on the
    // screen: the window shows sooner, and what began to sound before goes on through the device.
    const bool more = !(QuitRequested() || (run.afterFrame && run.afterFrame()));
    if (frame == 1) OpenSoundDevice();
    return more;
}

#ifdef __EMSCRIPTEN__
// The browser calls the frame at a fixed rate instead of a loop of ours: a page must hand control
// back after every frame, and a fixed-rate timer (unlike the display's refresh) also runs under a
// test browser's virtual clock. The run never returns to the caller; a finished run stops the
// callbacks and leaves the page as it is.
void WebFrame(void* arg) {
    auto& run = *static_cast<WindowRun*>(arg);
    const bool more = StepWindowFrame(run);
    // The page's clock starts as the browser begins loading it: download, start-up and the
    // first frame together, as the player waits for them.
    if (run.frame == 1)
        log::Info("first frame drawn " + std::to_string(std::lround(emscripten_get_now())) +
                  " ms after the page began loading");
    if (more) return;
    emscripten_cancel_main_loop();
    log::Info("the run is over");
}

int RunInWindow(Window& w, const RunOptions& options, const InputScript* script,
                const std::function<bool()>& afterFrame) {
    InstallRenderHook();
    static WindowRun run;
    run.w = &w;
    run.options = options;
    run.script = script;
    run.afterFrame = afterFrame;
    // A scripted page (a test's, a shared replay) plays out the same however fast the browser
    // draws: its timeline counts frames, so each frame is the fixed frame time.
    run.fixedStep = script != nullptr;
    run.last = std::chrono::steady_clock::now();
    const int target = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
    emscripten_set_main_loop_arg(WebFrame, &run, target, 1);
    return run.status;  // not reached: the browser owns the loop from here
}
#else
int RunInWindow(Window& w, const RunOptions& options, const InputScript* script,
                const std::function<bool()>& afterFrame) {
    InstallRenderHook();
    using Clock = std::chrono::steady_clock;
    WindowRun run;
    run.w = &w;
    run.options = options;
    run.script = script;
    run.afterFrame = afterFrame;
    run.last = Clock::now();
    // The frames after the first few, while they tell whether the swaps wait for the display.
    constexpr int kSettleFrames = 5;
    constexpr size_t kCheckedFrames = 20;
    std::vector<double> intervals;
    Clock::time_point previousStart;
    while (StepWindowFrame(run)) {
        if (w.vsync && w.swapsWait && intervals.size() < kCheckedFrames && run.frame > kSettleFrames) {
            intervals.push_back(std::chrono::duration<double>(run.frameStart - previousStart).count());
            if (intervals.size() == kCheckedFrames && !SwapsWaitForDisplay(intervals, w.refresh)) {
                w.swapsWait = false;
                log::Info("the display's vsync does not hold frames back here; the game paces them");
            }
        }
        previousStart = run.frameStart;
        // Pace to the target frame rate when vsync does not, or runs faster than the target.
        const int target = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        if (!w.vsync || !w.swapsWait || w.refresh > target + 1) {
            const auto due = run.frameStart +
                             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(due);
        }
    }
    return run.status;
}
#endif

int RunWithoutWindow(const RunOptions& options, const InputScript* script,
                     const std::function<bool()>& afterFrame) {
    InstallRenderHook();
    RunHeadless(options, script, [&] {
        WritePendingScreenshot(false);
        return afterFrame && afterFrame();
    });
    if (options.screenshot.empty()) return 0;
    std::string error;
    if (!WriteScreenshot(options.screenshot, error)) {
        std::fprintf(stderr, "tether: --screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

void PrepareWindowEnvironment() {
#ifndef __EMSCRIPTEN__
    // The game reads keys, never typed text. Opening the window, X's input method parses the
    // locale's whole compose table (some 5,700 lines for UTF-8, a tenth of the time to the
    // first frame) only to build accented letters from dead keys: an empty table skips that,
    // and keys and plain typing come through as before.
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

int RunGame(const RunOptions& options, const InputScript* script, const std::function<bool()>& afterFrame,
            const std::function<void()>& setUp) {
    if (options.headless) {
        if (setUp) setUp();
        return RunWithoutWindow(options, script, afterFrame);
    }

    std::string error;
    // Not on the stack: in the browser the frame loop outlives this call, which the page leaves
    // by unwinding (see RunInWindow), and the stack it leaves is used again by every frame after.
    static Window w;
    if (!InitVideo(error) || !DriverShowsWindows(SDL_GetCurrentVideoDriver())) {
        if (setUp) setUp();
        std::fprintf(stderr, "tether: no display here (%s); running headless instead\n",
                     error.empty() ? (std::string("video driver \"") + SDL_GetCurrentVideoDriver() + "\"").c_str()
                                   : error.c_str());
        RunOptions headless = options;
        headless.headless = true;
        if (headless.frames < 0) headless.frames = 300;
        return RunWithoutWindow(headless, script, afterFrame);
    }
    // The window and its context take the driver tens of milliseconds to make, the game's set-up
    // a few: they go side by side. Only this thread calls SDL and GL, and only after the join does
    // anything of the engine's that the set-up uses change (the screen, the renderer). SDL's video
    // started before the set-up does, as it changes the process's locale for a moment.
    bool opened = false;
    {
        SetUpAlongside alongside(setUp);
        opened = OpenWindow(w, options, error);
        try {
            alongside.Join();
        } catch (...) {
            CloseWindow(w);
            throw;
        }
    }
    opened = opened && StartWindowRenderer(w, error);
    if (!opened) {
        CloseWindow(w);
        if (SwitchToGlx()) {
            const std::string throughEgl = error;
            error.clear();
            opened = OpenWindow(w, options, error) && StartWindowRenderer(w, error);
            if (opened) log::Info("no window through EGL (" + throughEgl + "); drawing through GLX");
            else {
                CloseWindow(w);
                error = throughEgl + "; through GLX: " + error;
            }
        }
    }
    if (!opened) {
        std::fprintf(stderr, "tether: %s; running headless instead\n", error.c_str());
        RunOptions headless = options;
        headless.headless = true;
        if (headless.frames < 0) headless.frames = 300;
        return RunWithoutWindow(headless, script, afterFrame);
    }
    g_window = &w;
    const int status = RunInWindow(w, options, script, afterFrame);
    g_window = nullptr;
    Audio::CloseDevice();
    CloseWindow(w);
    return status;
}

bool ResizeWindow(int width, int height) {
    if (!g_window) return false;
    if (g_window->fullscreen) ToggleFullscreen(*g_window);
    SDL_SetWindowSize(g_window->window, std::max(1, width), std::max(1, height));
    g_window->UpdateSizes();
    return true;
}

bool SetWindowMinimized(bool minimized) {
    if (!g_window) return false;
    if (minimized) SDL_MinimizeWindow(g_window->window);
    else SDL_RestoreWindow(g_window->window);
    g_window->UpdateSizes();
    return true;
}

bool ToggleWindowFullscreen() {
    if (!g_window) return false;
    ToggleFullscreen(*g_window);
    return true;
}

bool WindowIsFullscreen() { return g_window && g_window->fullscreen; }

void SimulateContextLoss() {
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

}  // namespace engine
