#include "engine/random/Random.h"

namespace engine {

namespace {
// xorshift128: small, fast and identical on every platform.
struct State {
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};
State g;
}  // namespace

void Random::InitState(uint32_t seed) {
    // Spread the seed over the four words (the generator must never be all zero).
    g.x = seed;
    g.y = g.x * 1812433253u + 1u;
    g.z = g.y * 1812433253u + 1u;
    g.w = g.z * 1812433253u + 1u;
    if ((g.x | g.y | g.z | g.w) == 0) g.w = 1;
}

uint32_t Random::NextUInt() {
    uint32_t t = g.x ^ (g.x << 11);
    g.x = g.y;
    g.y = g.z;
    g.z = g.w;
    g.w = g.w ^ (g.w >> 19) ^ (t ^ (t >> 8));
    return g.w;
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    if (max > min) {
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    return static_cast<int>(min - static_cast<int64_t>(NextUInt() % span));
}

float Random::Value() {
    // 23 bits over 2^23 - 1 steps, so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 9) / 8388607.0f;
}

float Random::Range(float min, float max) {
    const float v = Value();
    if (v >= 1.0f) return max;  // min + (max - min) can round away from max
    const float r = min + (max - min) * v;
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

}  // namespace engine
