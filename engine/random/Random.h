#pragma once
// The engine's random numbers: one seeded stream for the process, so that a run with the same
// seed and the same input repeats exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max) for integers; min when min == max; (max, min] when min > max.
    static int Range(int min, int max);
    // [min, max] for floats, both ends included, whichever order the bounds come in.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float Value();
    static uint32_t NextUInt();
};

}  // namespace engine
