#pragma once
// The generator of one particle system: seeded once, reproducible for a fixed seed, and apart
// from the engine's own stream, so that an effect on screen takes at most its seed from the
// random numbers the game logic draws, however many particles it makes.
#include <cstdint>

namespace Tarvo::VFX::ParticleSystemUI {

class ParticleRandom {
public:
    explicit ParticleRandom(int32_t seed) : _state(static_cast<uint64_t>(static_cast<uint32_t>(seed))) {}

    // In [0, 1): the top 24 bits of a splitmix64 step.
    float Value() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
    }

private:
    uint64_t _state;
};

}  // namespace Tarvo::VFX::ParticleSystemUI
