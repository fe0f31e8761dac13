// GL context creation for the window and for the hidden context of headless screenshots, and the
// offscreen renderer drawn through the latter.
#include "engine/app/internal/GlContext.h"

#include <cstring>
#include <memory>
#include <utility>

#include "engine/app/Window.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderWorld.h"
#include "engine/sdl/SdlLibraries.h"

namespace engine::app_detail {

using render_detail::GLBackendOptions;
using render_detail::GLRenderBackend;

namespace {

bool g_sdlVideo = false;
#ifndef __EMSCRIPTEN__
bool g_glxOnly = false;  // EGL gave no window here: SDL reaches GL through GLX
#endif
int g_glWindows = 0;  // GL windows open now, ours and the hidden one

}  // namespace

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

GLRenderBackend* StartRenderer(bool present, std::string& error) {
    GLBackendOptions o;
    o.present = present;
    auto backend = GLRenderBackend::Create(o, error);
    if (!backend) return nullptr;
    GLRenderBackend* raw = backend.get();
    RenderWorld::Get().SetBackend(std::move(backend));
    return raw;
}

bool DriverShowsWindows(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool SetSwapInterval() {
#ifdef __EMSCRIPTEN__
    // The browser's main loop sets the pace (see RunInWindow); SDL's swap interval would try to
    // change a loop that does not exist yet.
    return true;
#else
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
#endif
}

bool InitVideo(std::string& error) {
    if (g_sdlVideo) return true;
    if (!sdl::LoadSdl(error)) return false;
#ifdef __EMSCRIPTEN__
    // A phone browser's touches reach the game as touches only, not a second time as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#else
    // On X11, GL through EGL first: SDL's GLX path makes a throwaway context and window of its
    // own to read the driver's extensions before it makes ours, a sixth of the time to the
    // first frame under a software driver. Where EGL gives no window, SwitchToGlx goes back to
    // GLX; SDL_VIDEO_X11_FORCE_EGL=0 in the environment chooses GLX from the start.
    if (!g_glxOnly) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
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

SDL_Window* CreateGlWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SetContextAttributes();
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    if (window) ++g_glWindows;
    return window;
}

void DestroyGlWindow(SDL_Window* window) {
    if (!window) return;
    SDL_DestroyWindow(window);
    --g_glWindows;
}

bool SwitchToGlx() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const char* driver = g_sdlVideo ? SDL_GetCurrentVideoDriver() : nullptr;
    if (g_glxOnly || g_glWindows > 0 || !driver || std::strcmp(driver, "x11") != 0 ||
        !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE))
        return false;
    // SDL reads the choice again as it loads GL for the next window. Its video keeps running:
    // starting it again would close our connections to the display, and a server left without
    // clients resets, refusing the next one for a moment.
    g_glxOnly = true;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    return true;
#endif
}

namespace {

// The one hidden context of the process, made on first use and kept: tests start and stop many
// offscreen renderers, and making contexts over and over is slow under Mesa.
struct HiddenContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
HiddenContext g_hidden;
int g_offscreenUsers = 0;

bool TryHiddenContext(std::string& error) {
    if (!InitVideo(error)) return false;
    g_hidden.window = CreateGlWindow("tether (offscreen)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                     SDL_WINDOW_HIDDEN);
    if (!g_hidden.window) {
        error = std::string("cannot make a hidden window for GL: ") + SDL_GetError();
        return false;
    }
    g_hidden.context = MakeContext(g_hidden.window, error);
    if (!g_hidden.context) {
        DestroyGlWindow(g_hidden.window);
        g_hidden.window = nullptr;
        return false;
    }
    return true;
}

bool MakeHiddenContext(std::string& error) {
    if (g_hidden.context) return SDL_GL_MakeCurrent(g_hidden.window, g_hidden.context) == 0 ||
                                 (error = std::string("cannot use the GL context: ") + SDL_GetError(), false);
    if (TryHiddenContext(error)) return true;
    if (!SwitchToGlx()) return false;
    const std::string throughEgl = error;
    error.clear();
    if (TryHiddenContext(error)) return true;
    error = throughEgl + "; through GLX: " + error;
    return false;
}

}  // namespace

bool OffscreenInUse() { return g_offscreenUsers > 0; }

}  // namespace engine::app_detail

namespace engine {

using namespace app_detail;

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

}  // namespace engine
