// The SDL2 window driver, the offscreen GL context of headless screenshots, and screenshots.
#include "engine/app/Window.h"

#include "engine/render/gl/GlApi.h"
// After the GL header: SDL must not pull in its own.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/app/Script.h"
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderWorld.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

using render_detail::GLBackendOptions;
using render_detail::GLRenderBackend;

std::string g_pendingShot;

void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kNeededVersion / 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kNeededVersion % 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl::kEmbedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own multisampled targets; the window needs no depth of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The window's context and the hidden one alike, made current. Null, with the
// cause in `error`, when the driver cannot make one.
SDL_GLContext MakeContext(SDL_Window* window, std::string& error) {
    SetContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        if (context) SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

// A GL renderer over the current context, handed to the render world; null when it cannot start.
// `present` draws the frame to the window as well as to the renderer's own targets.
GLRenderBackend* StartRenderer(bool present, std::string& error) {
    GLBackendOptions o;
    o.present = present;
    auto backend = GLRenderBackend::Create(o, error);
    if (!backend) return nullptr;
    GLRenderBackend* raw = backend.get();
    RenderWorld::Get().SetBackend(std::move(backend));
    return raw;
}

// A display is something a player can see: SDL's offscreen and dummy drivers are not.
bool DriverShowsWindows(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The one hidden context of the process, made on first use and kept: tests start and stop many
// offscreen renderers, and making contexts over and over is slow under Mesa.
struct HiddenContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
HiddenContext g_hidden;
bool g_sdlVideo = false;
int g_offscreenUsers = 0;

bool InitVideo(std::string& error) {
    if (g_sdlVideo) return true;
#ifdef __EMSCRIPTEN__
    // A phone browser's touches reach the game as touches only, not a second time as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        g_sdlVideo = true;
        return true;
    }
    // An X display that cannot be reached must not stop a screenshot: SDL's offscreen driver
    // draws through EGL without one.
    std::string first = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        g_sdlVideo = true;
        return true;
    }
    error = "no video driver (" + first + "; offscreen: " + SDL_GetError() + ")";
    return false;
}

bool MakeHiddenContext(std::string& error) {
    if (g_hidden.context) return SDL_GL_MakeCurrent(g_hidden.window, g_hidden.context) == 0 ||
                                 (error = std::string("cannot use the GL context: ") + SDL_GetError(), false);
    if (!InitVideo(error)) return false;
    SetContextAttributes();
    g_hidden.window = SDL_CreateWindow("tether (offscreen)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
                                       16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_hidden.window) {
        error = std::string("cannot make a hidden window for GL: ") + SDL_GetError();
        return false;
    }
    g_hidden.context = MakeContext(g_hidden.window, error);
    if (!g_hidden.context) {
        SDL_DestroyWindow(g_hidden.window);
        g_hidden.window = nullptr;
        return false;
    }
    return true;
}

// Screen cameras draw at the engine's screen size; views come from the cameras each frame.
void InstallRenderHook() { FrameLoop::SetRenderHook(RenderFrameHook); }

bool WriteScreen(const std::string& path, std::string& error) {
    Picture shot;
    if (!RenderWorld::Get().ReadScreen(shot) || shot.Empty()) {
        error = path + ": nothing was drawn to the screen (is there a camera?)";
        return false;
    }
    return WritePng(path, shot, error);
}

void LogShot(const std::string& path, bool ok, const std::string& error) {
    if (ok) log::Info("screenshot written to " + path);
    else log::Error("screenshot: " + error);
}

// ---------------------------------------------------------------------------------------------
// The window.

// The largest side the renderer draws at: 4K fits whole, a larger window gets the frame scaled up.
constexpr int kMaxScreenSide = 4096;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLRenderBackend* backend = nullptr;  // owned by the render world
    bool vsync = false;
    int refresh = 60;
    std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to small ones, as phones give

    int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
    // The engine's screen: the drawable area, shrunk (keeping its shape) where it is larger than
    // the renderer's targets can be. The finished frame is scaled up onto the window.
    int screenW = 1, screenH = 1;
    // F11: our own record of the state, and the windowed size to go back to.
    bool fullscreen = false;
    int windowedW = 0, windowedH = 0;
    bool leftHeld = false;     // the real left button, as SDL last told us
    bool contextLost = false;  // the driver reset the GL context: make a new one

    void UpdateSizes() {
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        drawableW = std::max(1, drawableW);
        drawableH = std::max(1, drawableH);
        const double shrink = std::min(1.0, static_cast<double>(kMaxScreenSide) / std::max(drawableW, drawableH));
        const int w = std::max(1, static_cast<int>(std::lround(drawableW * shrink)));
        const int h = std::max(1, static_cast<int>(std::lround(drawableH * shrink)));
        if (w == screenW && h == screenH && backend) {
            backend->SetPresentSize(drawableW, drawableH);
            return;
        }
        screenW = w;
        screenH = h;
        Screen::SetSize(screenW, screenH);
        if (backend) backend->SetPresentSize(drawableW, drawableH);
    }

    Vec2 ToScreen(int x, int y) const {
        // SDL counts from the top-left in window units; the engine from the bottom-left in pixels.
        const float sx = static_cast<float>(screenW) / static_cast<float>(std::max(1, windowW));
        const float sy = static_cast<float>(screenH) / static_cast<float>(std::max(1, windowH));
        return {static_cast<float>(x) * sx, static_cast<float>(windowH - y) * sy};
    }

    int FingerId(SDL_FingerID f, bool begin) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        if (!begin) return -1;
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& kv) { return kv.second == id; })) ++id;
        fingers[f] = id;
        return id;
    }
};

// Adaptive vsync where the driver has it, plain vsync otherwise, else our own pacing.
bool SetSwapInterval() {
#ifdef __EMSCRIPTEN__
    // The browser's main loop sets the pace (see RunInWindow); SDL's swap interval would try to
    // change a loop that does not exist yet.
    return true;
#else
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
#endif
}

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
    SetContextAttributes();
    w.window = SDL_CreateWindow("Tether", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
        Screen::SetDpi(ddpi);

    std::string why;
    w.backend = StartRenderer(true, why);
    if (!w.backend) {
        error = "the renderer cannot start: " + why;
        return false;
    }
    w.UpdateSizes();
    return true;
}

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
    if (w.window) SDL_DestroyWindow(w.window);
    w = Window{};
}

Window* g_window = nullptr;  // the open window, for the window controls below

// Real desktop full screen and back to the window as it was. The layout follows the size the
// window really gets, read again every frame, not the size asked for.
void ToggleFullscreen(Window& w) {
    if (!w.fullscreen) {
        SDL_GetWindowSize(w.window, &w.windowedW, &w.windowedH);
        if (SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            log::Warning(std::string("full screen refused: ") + SDL_GetError());
            return;
        }
        w.fullscreen = true;
    } else {
        SDL_SetWindowFullscreen(w.window, 0);
        if (w.windowedW > 0 && w.windowedH > 0) SDL_SetWindowSize(w.window, w.windowedW, w.windowedH);
        w.fullscreen = false;
    }
    w.UpdateSizes();
}

// Returns false when the player asked to leave.
bool PumpEvents(Window& w) {
    SDL_Event e;
    bool keepGoing = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: keepGoing = false; break;
            case SDL_KEYDOWN:
                // Esc belongs to the game (its pause panel); closing the window is what quits.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) Input::QueueKeyDown(Key::Escape);
                if (e.key.keysym.sym == SDLK_m && !e.key.repeat) Input::QueueKeyDown(Key::M);
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen(w);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    w.UpdateSizes();
                // A button let go while another window had the pointer never reaches us.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    w.leftHeld = false;
                    Input::ReleaseAll();
                }
                break;
            case SDL_RENDER_DEVICE_RESET: w.contextLost = true; break;
            case SDL_MOUSEMOTION: Input::QueueMouseMove(w.ToScreen(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The engine numbers buttons left 0, right 1, middle 2.
                int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                        : e.button.button == SDL_BUTTON_RIGHT ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                if (b >= 0) Input::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, w.ToScreen(e.button.x, e.button.y));
                if (b == 0) w.leftHeld = e.type == SDL_MOUSEBUTTONDOWN;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool begin = e.type == SDL_FINGERDOWN;
                const int id = w.FingerId(e.tfinger.fingerId, begin);
                if (id < 0) break;
                const Vec2 p(e.tfinger.x * static_cast<float>(w.screenW),
                             (1.0f - e.tfinger.y) * static_cast<float>(w.screenH));
                const TouchPhase phase = begin ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                Input::QueueTouch(id, phase, p);
                if (e.type == SDL_FINGERUP) w.fingers.erase(e.tfinger.fingerId);
                break;
            }
            default: break;
        }
    }
    // A drag let go outside the window: when the system says the button is up, it is up here too.
    if (w.leftHeld && !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
        w.leftHeld = false;
        Input::ReleaseAll();
    }
    // Sizes can change without an event reaching us (a window manager applying full screen late).
    w.UpdateSizes();
    return keepGoing;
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
    if (!g_pendingShot.empty()) {
        std::string error;
        const std::string path = std::exchange(g_pendingShot, {});
        LogShot(path, WriteScreen(path, error), error);
    }
    if (lastFrame && !options.screenshot.empty()) {
        std::string error;
        if (!WriteScreen(options.screenshot, error)) {
            std::fprintf(stderr, "tether: --screenshot: %s\n", error.c_str());
            run.status = 1;
        }
    }
    SDL_GL_SwapWindow(w.window);
    return !(QuitRequested() || (run.afterFrame && run.afterFrame()));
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
    while (StepWindowFrame(run)) {
        // Pace to the target frame rate when vsync does not, or runs faster than the target.
        const int target = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        if (!w.vsync || w.refresh > target + 1) {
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
        if (!g_pendingShot.empty()) {
            std::string error;
            const std::string path = std::exchange(g_pendingShot, {});
            LogShot(path, WriteScreenshot(path, error), error);
        }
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

int RunGame(const RunOptions& options, const InputScript* script, const std::function<bool()>& afterFrame) {
    if (options.headless) return RunWithoutWindow(options, script, afterFrame);

    std::string error;
    Window w;
    if (!InitVideo(error) || !DriverShowsWindows(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "tether: no display here (%s); running headless instead\n",
                     error.empty() ? (std::string("video driver \"") + SDL_GetCurrentVideoDriver() + "\"").c_str()
                                   : error.c_str());
        RunOptions headless = options;
        headless.headless = true;
        if (headless.frames < 0) headless.frames = 300;
        return RunWithoutWindow(headless, script, afterFrame);
    }
    if (!OpenWindow(w, options, error)) {
        CloseWindow(w);
        std::fprintf(stderr, "tether: %s; running headless instead\n", error.c_str());
        RunOptions headless = options;
        headless.headless = true;
        if (headless.frames < 0) headless.frames = 300;
        return RunWithoutWindow(headless, script, afterFrame);
    }
    // A player without a sound device still plays: the headless twin takes the sound.
    std::string audioError;
    if (!Audio::OpenDevice(audioError))
        log::Warning("audio: " + audioError + "; the game runs silent");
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

bool RequestScreenshot(const std::string& path) {
    if (!g_pendingShot.empty() || path.empty()) return false;
    g_pendingShot = path;
    return true;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Start(std::string& error) {
    if (!MakeHiddenContext(error)) return nullptr;
    if (g_offscreenUsers == 0 && !StartRenderer(false, error)) return nullptr;
    ++g_offscreenUsers;
    return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer());
}

OffscreenRenderer::~OffscreenRenderer() {
    if (--g_offscreenUsers == 0) {
        SDL_GL_MakeCurrent(g_hidden.window, g_hidden.context);
        RenderWorld::Get().SetBackend(nullptr);
    }
}

bool OffscreenRenderer::Capture(Picture& out) {
    RenderWorld::Get().RenderFrame();
    if (RenderWorld::Get().FrameStats().cameras == 0) return false;
    return RenderWorld::Get().ReadScreen(out);
}

bool WriteScreenshot(const std::string& path, std::string& error) {
    if (RenderWorld::Get().Graphical() && g_offscreenUsers == 0) {
        // A window is drawing: its last frame is the picture.
        return WriteScreen(path, error);
    }
    std::string why;
    auto gl = OffscreenRenderer::Start(why);
    if (!gl) {
        error = path + ": the GL renderer is not available (" + why + ")";
        return false;
    }
    Picture shot;
    if (!gl->Capture(shot)) {
        error = path + ": nothing was drawn (the scene has no camera)";
        return false;
    }
    return WritePng(path, shot, error);
}

}  // namespace engine
