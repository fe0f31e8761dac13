#include "engine/core/Screen.h"

namespace engine {

namespace {
// A phone held upright: the game is designed for 9:16.
int g_width = 1080;
int g_height = 1920;
float g_dpi = 440.0f;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
float Screen::Dpi() { return g_dpi; }
void Screen::SetSize(int w, int h) {
    if (w > 0 && h > 0) {
        g_width = w;
        g_height = h;
    }
}
void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
