#pragma once
// One frame of the engine, in the order the game was designed for:
//   input; physics steps (per-step callbacks, simulation, contacts, step waits); per-frame
//   callbacks; routines; late callbacks; rendering; end-of-frame waits; deferred destroys.
//
// This folder: FrameLoop (that order, and resetting the engine between runs), Runner (headless
// and windowed runs from the command line's options), Window (the window run: Window.cpp opens
// the window beside the game's set-up and steps its frames, WindowEvents.cpp its sizes and SDL's
// events, GlContext.cpp the GL contexts (EGL first on X11, GLX where it gives none) including the
// hidden one of headless screenshots, Screenshot.cpp the screenshots; internal/ holds what they
// share, FramePacing.h whether the swaps wait for the display), Script (timed input read from a
// file) and Profiler (named samplers per frame).
#include <functional>

namespace engine {

class FrameLoop {
public:
    // Runs one frame that starts `realDelta` real seconds after the previous one.
    static void RunFrame(double realDelta);
    // Called at the rendering point of each frame (the window driver draws there).
    static void SetRenderHook(std::function<void()> hook);
};

// Tears the whole engine down to a fresh state: world, scenes, routines, clocks, input and
// profiler. The log handler is left as it is: whoever installed one removes it. Tests begin each
// case with it.
void ResetEngine();

}  // namespace engine
