#pragma once
// A colour with float channels, nominally in [0, 1] (values outside are kept: tints may
// over-brighten). Text forms are "#RRGGBB" / "#RRGGBBAA"; the debug labels' colour markup needs
// the eight-digit form, each channel rounded half to even so that a colour written out and read
// back is the colour the data files hold.
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }

    // Parses "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case. On failure `out` is
    // left as it was.
    static bool FromHex(std::string_view text, Color& out);

    bool operator==(const Color&) const = default;
};

inline Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
inline Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Channel by channel, as a tint.
inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
inline Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
inline Color operator*(float s, const Color& c) { return c * s; }
inline Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

// Blends all four channels; t is clamped to [0, 1].
Color Lerp(const Color& from, const Color& to, float t);
// Blends all four channels without clamping t.
Color LerpUnclamped(const Color& from, const Color& to, float t);

// "RRGGBBAA" (no '#'): each channel clamp(round-half-even(c * 255), 0, 255) in two upper-case
// hex digits.
std::string ToHexRGBA(const Color& c);

}  // namespace engine
