/*
 * CalculateDirection turns the input about the vertical axis in even steps, asks CanMove about
 * each result and averages the directions that have ground.
 */
#include "lib/Navigation/CharacterHelper.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics3d/Physics.h"

namespace Tarvo::Engine {

using engine::Vec3;

namespace {

Vec3 NormalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f && std::isfinite(len) ? v / len : Vec3(0);
}

}  // namespace

bool CharacterHelper::CanMove(const Vec3& direction, const Vec3& position, const CalculateDirectionSettings& s) {
    engine::Ray ray;
    ray.origin = position + Vec3(0, s.RaycastingPositionY, 0) + direction * s.RaycastingRadius;
    ray.direction = Vec3(0, -1, 0);
    engine::RaycastHit hit;
    // A depth that is zero, negative or not finite counts as no ground, without casting a ray.
    if (!std::isfinite(s.RaycastingDepth) || s.RaycastingDepth <= 0) return false;
    return engine::Physics::Raycast(ray, hit, s.RaycastingDepth, s.Layers);
}

Vec3 CharacterHelper::CalculateDirection(const Vec3& input, const Vec3& position, const CalculateDirectionSettings& s) {
    Vec3 sum(0);
    int n = 0;
    for (int j = 0; j <= s.RaysCount; ++j) {
        const float t = s.RaysCount > 0 ? std::clamp(static_cast<float>(j) / static_cast<float>(s.RaysCount), 0.0f, 1.0f)
                                        : 0.5f;
        // With RaysCount 2 and PlusMinusAngle 30, t is 0, 0.5 and 1, giving -30, 0 and 30 degrees.
        const float angle = -s.PlusMinusAngle + (2.0f * s.PlusMinusAngle) * t;
        const Vec3 d = NormalizedOrZero(glm::angleAxis(glm::radians(angle), Vec3(0, 1, 0)) * input);
        if (CanMove(d, position, s)) {
            sum += d;
            ++n;
        }
    }
    // The max avoids dividing by zero when nothing is free; free directions that cancel out also
    // give zero.
    return NormalizedOrZero(sum / static_cast<float>(std::max(n, 1)));
}

}  // namespace Tarvo::Engine
