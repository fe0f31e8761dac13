#pragma once
// Picks a free walking direction by probing the ground with rays: a direction is free where the
// ground goes on a little way ahead of the character.
#include <cstdint>

#include "engine/core/Math.h"

namespace Tarvo::Engine {

struct CalculateDirectionSettings {
    int32_t RaysCount = 1;
    int32_t Layers = -1;
    float PlusMinusAngle = 0;  // degrees
    float RaycastingPositionY = 0;
    float RaycastingRadius = 0;
    float RaycastingDepth = 0;
};

class CharacterHelper {
public:
    CharacterHelper() = delete;

    // Whether a ray straight down from above the point `RaycastingRadius` along `direction` meets
    // ground on `Layers` within `RaycastingDepth`.
    static bool CanMove(const engine::Vec3& direction, const engine::Vec3& position,
                        const CalculateDirectionSettings& settings);
    // The mean of the free directions among RaysCount + 1 fanned evenly from -PlusMinusAngle to
    // +PlusMinusAngle about `input`, normalised; zero when none is free. A count of 0 probes
    // straight ahead only.
    static engine::Vec3 CalculateDirection(const engine::Vec3& input, const engine::Vec3& position,
                                           const CalculateDirectionSettings& settings);
};

}  // namespace Tarvo::Engine
