/*
 * Paints pictures on the CPU into a float pixel buffer and turns the result into bytes for a UI
 * texture. The distance functions measure how far a pixel's centre lies from a shape's edge; the
 * fills turn that distance into coverage and pass it to Blend, which lays the colour over what is
 * already there. Paint order therefore matters: an outline has to be filled before the shape that
 * sits on it. ToImage works on a copy, so painting can go on afterwards.
 */
#include "content/ui/Raster.h"

#include <algorithm>
#include <cmath>

namespace content::ui {

namespace sdf {

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
    // Scaled circle, corrected by the gradient's length: close enough for drawing.
    const Vec2 q = (p - c) / radii;
    const float k = glm::length(q);
    // At the centre the gradient below would divide by zero; the nearest edge is the smaller
    // radius away.
    if (k < 1e-6f) return -std::min(radii.x, radii.y);
    // Gradient of k: dividing by its length turns the scaled distance back into pixels. With radii
    // (20, 10) and a point 30 to the right, k is 1.5 and the gradient 0.05, giving 0.5 / 0.05 =
    // 10.
    const Vec2 g = q / (radii * k);
    return (k - 1) / std::max(glm::length(g), 1e-6f);
}

// `half` includes the rounded corners: the box is shrunk by `radius`, measured, then grown back.
// With half (50, 20) and radius 5, a point 60 to the right gives q = (15, -15) and a distance of
// 15 - 5 = 10.
float RoundedBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Fewer than three points enclose nothing; the huge distance makes every pixel's coverage
    // zero.
    if (v.size() < 3) return 1e9f;
    // Kept squared through the loop, so one square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Even-odd test: each edge crossed by a ray to the right flips `inside`. The first
        // condition also rules out level edges, whose height difference would be a zero divisor.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

std::vector<Vec2> StarPoints(Vec2 c, int points, float outer, float inner, float rotationDegrees) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate: five points give ten corners, 36 degrees apart.
        const float a = glm::radians(rotationDegrees) + static_cast<float>(i) * glm::pi<float>() / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

std::vector<Vec2> HeartPoints(Vec2 c, float size, int steps) {
    // The classic parametric heart, about 32 units across, scaled to `size`.
    std::vector<Vec2> out;
    for (int i = 0; i < steps; ++i) {
        const float t = 2 * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        out.push_back(c + Vec2(x, y + 2) * (size / 34.0f));
    }
    return out;
}

}  // namespace sdf

Raster::Raster(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height), Color::Clear()) {}

// Source-over blending with straight alpha, hence the division by the resulting alpha.
// Half-covered white over a clear pixel stays pure white at alpha 0.5. There is no bounds check: x
// and y must lie inside the picture.
void Raster::Blend(int x, int y, const Color& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Color& d = px_[static_cast<size_t>(y * w_ + x)];
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Raster::Fill(const Sdf& shape, const Color& color, float grow) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = shape(Vec2(x + 0.5f, y + 0.5f)) - grow;
            // The edge is one pixel wide: distance -0.5 or less covers fully, 0 covers half, 0.5
            // or more not at all.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, color, coverage);
        }
}

void Raster::FillGradient(const Sdf& shape, const Color& bottom, const Color& top, float y0, float y1, float grow) {
    for (int y = 0; y < h_; ++y) {
        // Equal heights would divide by zero, so they give the plain `bottom` colour.
        const float t = y1 != y0 ? std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        const Color c = engine::Lerp(bottom, top, t);
        for (int x = 0; x < w_; ++x) {
            const float d = shape(Vec2(x + 0.5f, y + 0.5f)) - grow;
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, c, coverage);
        }
    }
}

void Raster::Glow(Vec2 c, float r, const Color& color) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float t = 1 - glm::length(Vec2(x + 0.5f, y + 0.5f) - c) / r;
            if (t > 0) Blend(x, y, color, t * t);
        }
}

engine::UiImage Raster::ToImage() const {
    // Fully clear pixels take their neighbours' colour, so that filtering at the edges blends
    // towards the shape's own colour rather than towards black.
    std::vector<Color> px = px_;
    // Each pass reads `px` and writes `next`, so colour spreads exactly one pixel per pass, three
    // in all.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Color> next = px;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                if (px[static_cast<size_t>(y * w_ + x)].a > 0) continue;
                Color sum = Color::Clear();
                float n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        const Color& c = px[static_cast<size_t>(ny * w_ + nx)];
                        // A clear pixel that an earlier pass has coloured counts as a source; one
                        // that is still black does not.
                        if (c.a <= 0 && !(c.r > 0 || c.g > 0 || c.b > 0)) continue;
                        sum = sum + Color{c.r, c.g, c.b, 0};
                        n += 1;
                    }
                if (n > 0) next[static_cast<size_t>(y * w_ + x)] = Color{sum.r / n, sum.g / n, sum.b / n, 0};
            }
        px = std::move(next);
    }
    engine::UiImage image;
    image.width = w_;
    image.height = h_;
    image.rgba.resize(static_cast<size_t>(w_ * h_ * 4));
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px.size(); ++i) {
        image.rgba[i * 4 + 0] = byte(px[i].r);
        image.rgba[i * 4 + 1] = byte(px[i].g);
        image.rgba[i * 4 + 2] = byte(px[i].b);
        image.rgba[i * 4 + 3] = byte(px[i].a);
    }
    return image;
}

}  // namespace content::ui
