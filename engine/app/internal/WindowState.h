#pragma once
// The open SDL window as the window driver keeps it: its GL context and renderer, its sizes in
// window units, drawable pixels and the engine's screen, and the input state that outlives one
// event. Engine-internal: shared by the window driver and its event pump.
#include "engine/app/internal/GlContext.h"

#include <map>

#include "engine/core/Math.h"

namespace engine::app_detail {

// The largest side the renderer draws at: 4K fits whole, a larger window gets the frame scaled up.
constexpr int kMaxScreenSide = 4096;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    render_detail::GLRenderBackend* backend = nullptr;  // owned by the render world
    bool vsync = false;
    // False once the swaps turned out not to wait for the display although the driver took the
    // swap interval (a virtual X server's does not): the frame loop then paces itself.
    bool swapsWait = true;
    int refresh = 60;
    float dpi = 0;  // the display's, where it says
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

    // Reads the window's sizes again and hands changes to the engine's screen and the renderer.
    void UpdateSizes();
    // SDL's window position (top-left, window units) in the engine's screen pixels.
    Vec2 ToScreen(int x, int y) const;
    // The small id of an SDL finger; a new one only when the touch begins, else -1.
    int FingerId(SDL_FingerID f, bool begin);
};

// Real desktop full screen and back to the window as it was.
void ToggleFullscreen(Window& w);

// Hands the frame's SDL events to the engine's input. False when the player asked to leave.
bool PumpEvents(Window& w);

}  // namespace engine::app_detail
