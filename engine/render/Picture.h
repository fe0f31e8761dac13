#pragma once
// Pictures read back from the renderer (screenshots, render textures) and the few measurements
// tests make on them: which colour a pixel has, and how many separate regions of a colour there
// are and where.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

// RGBA, 8 bits a channel. Row 0 is the top of the picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int w, int h, Color fill = Color::Black());
    bool Empty() const { return width <= 0 || height <= 0; }
    Color At(int x, int y) const;
    void Set(int x, int y, const Color& c);
    // Flips the rows (GL reads pictures bottom row first).
    void FlipVertically();
};

bool WritePng(const std::filesystem::path& path, const Picture& image, std::string& error);
bool ReadPng(const std::filesystem::path& path, Picture& image, std::string& error);

// A connected patch of pixels that matched a colour.
struct ColorRegion {
    int pixels = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    Vec2 centroid{0, 0};
};

// Largest channel difference, in 0..255 units, under which a pixel counts as the colour.
inline constexpr int kDefaultColorTolerance = 40;

// Regions of 4-connected pixels within `tolerance` of `color`, of at least `minPixels` pixels,
// biggest first.
std::vector<ColorRegion> FindColorRegions(const Picture& image, const Color& color,
                                          int tolerance = kDefaultColorTolerance, int minPixels = 16);
int CountColorRegions(const Picture& image, const Color& color, int tolerance = kDefaultColorTolerance,
                      int minPixels = 16);
// Pixels within `tolerance` of `color`.
int CountColorPixels(const Picture& image, const Color& color, int tolerance = kDefaultColorTolerance);
// Whether a path of pixels matching `color` joins the two points (both must match).
bool ColorConnects(const Picture& image, const Color& color, Vec2i a, Vec2i b,
                   int tolerance = kDefaultColorTolerance);

}  // namespace engine
