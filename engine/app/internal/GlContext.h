#pragma once
// SDL's video and the GL contexts the game draws through: the window's own and the one hidden
// context of headless screenshots. Engine-internal: the window driver and the screenshots use it.
#include "engine/render/gl/GlApi.h"
// After the GL header: SDL must not pull in its own.
#include <SDL.h>

#include <string>

namespace engine::render_detail {
class GLRenderBackend;
}

namespace engine::app_detail {

// Starts SDL's video once, falling back to the offscreen driver where no display answers.
bool InitVideo(std::string& error);

// A display is something a player can see: SDL's offscreen and dummy drivers are not.
bool DriverShowsWindows(const char* driver);

// The attributes every context of ours asks for; set before a GL window is made.
void SetContextAttributes();

// Every GL window of ours is made and destroyed through these (the count tells SwitchToGlx
// whether SDL may load GL another way). Null, with SDL's error, when SDL cannot make the window.
SDL_Window* CreateGlWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
void DestroyGlWindow(SDL_Window* window);

// Where the first try reached GL through EGL on X11 and no GL window is open: has the next GL
// window reach it through GLX, and answers true. False (nothing done) where GLX is already in
// use or another way cannot be tried.
bool SwitchToGlx();

// The window's context and the hidden one alike, made current. Null, with the cause in
// `error`, when the driver cannot make one.
SDL_GLContext MakeContext(SDL_Window* window, std::string& error);

// Adaptive vsync where the driver has it, plain vsync otherwise; false leaves pacing to us.
bool SetSwapInterval();

// A GL renderer over the current context, handed to the render world; null when it cannot
// start. `present` draws the frame to the window as well as to the renderer's own targets.
render_detail::GLRenderBackend* StartRenderer(bool present, std::string& error);

// True while an offscreen renderer is drawing instead of the window.
bool OffscreenInUse();

}  // namespace engine::app_detail
