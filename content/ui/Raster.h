#pragma once
// A small CPU painter for the interface's pictures: shapes given as signed distance functions
// (negative inside, in pixels) filled with anti-aliased edges and blended over what is there.
// Pictures are drawn once at start-up and handed to the UI as textures.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"
#include "engine/ui/UiTexture.h"

namespace content::ui {

using engine::Color;
using engine::Vec2;

// Signed distance to a shape at a point, in pixels (y grows upwards, origin at the lower left).
using Sdf = std::function<float(Vec2)>;

namespace sdf {
float Circle(Vec2 p, Vec2 c, float r);
float Ellipse(Vec2 p, Vec2 c, Vec2 radii);
float RoundedBox(Vec2 p, Vec2 c, Vec2 half, float radius);
// A closed polygon, either winding.
float Polygon(Vec2 p, const std::vector<Vec2>& points);
// A thick segment (a capsule).
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);
// Points of a star and a heart, centred on c.
std::vector<Vec2> StarPoints(Vec2 c, int points, float outer, float inner, float rotationDegrees = 90);
std::vector<Vec2> HeartPoints(Vec2 c, float size, int steps = 64);
}  // namespace sdf

class Raster {
public:
    Raster(int width, int height);

    int Width() const { return w_; }
    int Height() const { return h_; }
    Vec2 Center() const { return {w_ * 0.5f, h_ * 0.5f}; }

    // Paints `shape` in `color`; `grow` pixels fatter (for outlines drawn under a fill).
    void Fill(const Sdf& shape, const Color& color, float grow = 0);
    // The same with the colour going from `bottom` to `top` between heights y0 and y1.
    void FillGradient(const Sdf& shape, const Color& bottom, const Color& top, float y0, float y1, float grow = 0);
    // A soft disc: full `color` at the centre fading to nothing at radius r.
    void Glow(Vec2 c, float r, const Color& color);

    engine::UiImage ToImage() const;

private:
    void Blend(int x, int y, const Color& c, float coverage);

    int w_, h_;
    std::vector<Color> px_;  // straight alpha, bottom row first
};

}  // namespace content::ui
