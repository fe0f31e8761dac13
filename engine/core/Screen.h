#pragma once
// The screen (the window's drawable area, or the headless run's virtual one), in pixels.
namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace engine
