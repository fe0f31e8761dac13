#pragma once
// Checks that keep bad numbers away from Box2D and Bullet. Both assert on NaN (and misbehave
// long before a float overflows), so every value that reaches them passes through here first,
// and a refused value is logged against the object it came from.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace engine::physics {

// Positions, sizes and speeds beyond this are refused: far past anything the game builds, and
// safely below the range where the solvers' squared lengths overflow.
inline constexpr float kMaxMagnitude = 1.0e6f;

inline bool InRange(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }
inline bool InRange(const Vec2& v) { return InRange(v.x) && InRange(v.y); }
inline bool InRange(const Vec3& v) { return InRange(v.x) && InRange(v.y) && InRange(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

std::string Describe(float v);
std::string Describe(const Vec2& v);
std::string Describe(const Vec3& v);

// Logs "<component> on '<object>': <message>" as an error, with the object as context.
void Refuse(const SceneObject* object, std::string_view component, std::string_view message);

// The usual refusal of a value: "<what> <value> refused: expected <expected>".
template <class V>
bool Accept(const SceneObject* object, std::string_view component, std::string_view what,
            const V& value, bool ok, std::string_view expected) {
    if (ok) return true;
    std::string text(what);
    text.append(" ").append(Describe(value)).append(" refused: expected ").append(expected);
    Refuse(object, component, text);
    return false;
}

inline constexpr std::string_view kFiniteExpected = "finite values within +-1e6";

// A transform pose about to be pushed into a body: refused, and reported once until a good pose
// comes again, when out of range.
inline bool AcceptPose(const SceneObject* object, std::string_view component, const Vec3& p,
                       const Quat& q, bool& reported) {
    if (InRange(p) && Finite(q)) {
        reported = false;
        return true;
    }
    if (!reported)
        Refuse(object, component,
               "transform position " + Describe(p) +
                   " refused: expected finite values within +-1e6; the body stays where it was");
    reported = true;
    return false;
}

// The turn about z of a rotation, in radians. Board objects turn about z only, where this is
// exact and cheap; a tilted rotation goes through its Euler angles (z is applied first).
inline float ZAngle(const Quat& q) {
    if (std::fabs(q.x) < 1e-7f && std::fabs(q.y) < 1e-7f) return 2.0f * std::atan2(q.z, q.w);
    return glm::radians(EulerAngles(q).z);
}
inline bool Tilted(const Quat& q) { return std::fabs(q.x) >= 1e-7f || std::fabs(q.y) >= 1e-7f; }

}  // namespace engine::physics
