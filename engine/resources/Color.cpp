/*
 * Converts colours between float channels and hex text and blends between them. Reading goes
 * through HexDigit, writing through ChannelByte, which limits each channel to 0 to 255, while
 * LerpUnclamped lets channels leave the 0 to 1 range.
 */
#include "engine/resources/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Half to even, done by hand so that it does not depend on the floating-point rounding mode.
int ChannelByte(float c) {
    const float x = c * 255.0f;
    if (!(x > 0.0f)) return 0;  // also NaN
    if (x >= 255.0f) return 255;
    const float whole = std::floor(x);
    const float frac = x - whole;
    int n = static_cast<int>(whole);
    // 127.5 becomes 128 and 2.5 becomes 2.
    if (frac > 0.5f || (frac == 0.5f && (n % 2) != 0)) ++n;
    return n;
}

}  // namespace

// Accepts #RRGGBB and #RRGGBBAA in either case; without the last pair alpha is 1. "#FF8000" gives
// 1, 0.502, 0, 1. The length check keeps text[i + 1] inside the text, and out is written only once
// every digit has proved valid.
bool Color::FromHex(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Color LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Lerp(const Color& from, const Color& to, float t) {
    // NaN falls to 0 rather than spreading into the colour.
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    return LerpUnclamped(from, to, t);
}

std::string ToHexRGBA(const Color& c) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    const float channels[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        const int v = ChannelByte(channels[i]);
        // The high four bits come first: 171 is written as AB.
        out[2 * i] = kDigits[v >> 4];
        out[2 * i + 1] = kDigits[v & 15];
    }
    return out;
}

}  // namespace engine
