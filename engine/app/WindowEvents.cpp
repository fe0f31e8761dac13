// The window's sizes and its event pump: SDL's mouse, touch, key and window events into the
// engine's input state and screen.
#include "engine/app/internal/WindowState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/GLBackend.h"

namespace engine::app_detail {

void Window::UpdateSizes() {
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

Vec2 Window::ToScreen(int x, int y) const {
    // SDL counts from the top-left in window units; the engine from the bottom-left in pixels.
    const float sx = static_cast<float>(screenW) / static_cast<float>(std::max(1, windowW));
    const float sy = static_cast<float>(screenH) / static_cast<float>(std::max(1, windowH));
    return {static_cast<float>(x) * sx, static_cast<float>(windowH - y) * sy};
}

int Window::FingerId(SDL_FingerID f, bool begin) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    if (!begin) return -1;
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& kv) { return kv.second == id; })) ++id;
    fingers[f] = id;
    return id;
}

// The layout follows the size the window really gets, read again every frame, not the size
// asked for.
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

}  // namespace engine::app_detail
