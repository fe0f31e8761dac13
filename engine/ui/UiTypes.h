#pragma once
// Small value types shared by the user-interface layer: rectangles in pixels, paddings, the nine
// alignment positions and 8-bit colours.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

// An axis-aligned rectangle: x, y is the lower-left corner (screen pixels grow up and right).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return !(width > 0 && height > 0); }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax(); }

    static UiRect FromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    // The common part; an empty rectangle (zero size) when they do not meet.
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        Vec2 mn = glm::max(a.Min(), b.Min());
        Vec2 mx = glm::min(a.Max(), b.Max());
        if (mx.x < mn.x) mx.x = mn.x;
        if (mx.y < mn.y) mx.y = mn.y;
        return FromMinMax(mn, mx);
    }
    bool operator==(const UiRect&) const = default;
};

// Inner margins of a layout group, in the group's units.
struct UiPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// The nine positions, in reading order: index a gives the fractions (a % 3) / 2 across and
// (a / 3) / 2 down.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
inline float AlignmentAcross(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AlignmentDown(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};
// Each channel clamped to [0, 1], times 255, rounded.
inline Color32 ToColor32(const Color& c) {
    auto ch = [](float v) {
        if (!(v > 0)) return uint8_t{0};  // NaN reads as 0
        return static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
inline Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
inline Color32 Multiply(Color32 c, const Color& tint) {
    return ToColor32(ToColor(c) * tint);
}

}  // namespace engine
