#pragma once
// Small stateless helpers used all over the game. Callers depend on the exact arithmetic: every
// float function computes in 32-bit floats in the order written beside it, and none of them
// clamps or guards unless it says so (a zero-width range gives the IEEE infinity or NaN).
// Reversed ranges are legal and common: Map01Out(distance, mergeDistance, 0) runs from 1 at
// distance 0 down to 0 at the merge distance.
#include <array>
#include <concepts>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "lib/ExtensionMethods/Format.h"

namespace engine {
class SceneObject;
class ConfigurableJoint;
struct NavMeshPath;
}  // namespace engine

namespace Tarvo::Utils::ExtensionMethods {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// --- Range mapping ------------------------------------------------------------------------

// ((x - in_min) * (out_max - out_min)) / (in_max - in_min) + out_min
float Map(float x, float in_min, float in_max, float out_min, float out_max);
// (out_max - out_min) * x + out_min
float Map01In(float x, float out_min, float out_max);
// (x - in_min) / (in_max - in_min) + 0; the + 0 turns a -0 result into +0. Inline, with Clamp
// and Clamp01: faces and links read them for every pair in every frame.
inline float Map01Out(float x, float in_min, float in_max) { return (x - in_min) / (in_max - in_min) + 0.0f; }
// Clamp(Map(...), out_min, out_max), with Clamp's first-test-wins rule for reversed outputs.
float MapClamped(float x, float in_min, float in_max, float out_min, float out_max);

// --- Scalars ------------------------------------------------------------------------------

float Abs(float value);
// min if value < min, else max if value > max, else value. The first test wins, so with
// min > max every value below min gives min and every other value gives max.
inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}
// 1 for every value >= 0 (so for 0 and -0 too), else -1; NaN gives -1.
float Sign(float value);
// a < b ? a : b, and a > b ? a : b: with a NaN the second operand is returned.
float Min(float a, float b);
float Max(float a, float b);
int Min(int a, int b);
int Max(int a, int b);
float Revert01(float a);

// The integer conversions saturate at the 32-bit range and give 0 for NaN, so that no input
// can reach undefined behaviour.
// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundToInt(float a);
int FloorToInt(float a);
// The ceiling, through FloorToInt.
int RoundToLargestInt(float a);
// roundTo * RoundToInt(a / roundTo), the division in floats; saturates like the above, and
// roundTo 0 gives 0.
int RountToNum(float a, int roundTo);

// --- Averages -----------------------------------------------------------------------------

// Sum in index order in a float accumulator from 0, divided by the count: NaN when empty.
float Average(std::span<const float> values);
float Average(const std::vector<float>& values);
// Mean of first and every further value; with no further values, first itself.
float Average(float first, std::span<const float> rest);
template <class... R>
    requires(std::convertible_to<R, float> && ...)
float Average(float first, R... rest) {
    const std::array<float, sizeof...(R)> values{static_cast<float>(rest)...};
    return Average(first, std::span<const float>(values));
}

// Per component, as the float averages: NaN in every component when empty.
Vec3 Average(std::span<const Vec3> points);
Vec3 Average(const std::vector<Vec3>& points);
Vec3 Average(const Vec3& first, std::span<const Vec3> rest);
template <class... R>
    requires(std::convertible_to<R, Vec3> && ...)
Vec3 Average(const Vec3& first, const R&... rest) {
    const std::array<Vec3, sizeof...(R)> points{static_cast<Vec3>(rest)...};
    return Average(first, std::span<const Vec3>(points));
}

// --- Conversions and components -----------------------------------------------------------

// Grid positions (column, row) to points (column, row, 0), in the same order.
std::vector<Vec3> ToVector3List(std::span<const engine::Vec2i> positions);

inline Vec2 XY(const Vec3& v) { return {v.x, v.y}; }
inline Vec2 XZ(const Vec3& v) { return {v.x, v.z}; }
inline Vec3 WithX(Vec3 v, float x) { v.x = x; return v; }
inline Vec3 WithY(Vec3 v, float y) { v.y = y; return v; }
inline Vec3 WithZ(Vec3 v, float z) { v.z = z; return v; }
inline Vec3 WithZ(const Vec2& v, float z) { return {v.x, v.y, z}; }
inline Vec2 WithX(Vec2 v, float x) { v.x = x; return v; }
inline Vec2 WithY(Vec2 v, float y) { v.y = y; return v; }

inline Quat Euler(const Vec3& degrees) { return engine::Euler(degrees); }
// The plain per-component mean of the Euler angles the engine reports (each in [0, 360)), with
// no wrap-around: 350 and 10 average to 180.
Quat SumEulers(const Quat& first, std::span<const Quat> rest);
template <class... R>
    requires(std::convertible_to<R, Quat> && ...)
Quat SumEulers(const Quat& first, const R&... rest) {
    const std::array<Quat, sizeof...(R)> rotations{static_cast<Quat>(rest)...};
    return SumEulers(first, std::span<const Quat>(rotations));
}

// --- Layers -------------------------------------------------------------------------------

// Index of the highest set bit; -1 for 0 and for every mask with bit 31 set (negative).
int ToLayer(int mask);
// Whether the object's layer bit is set in the mask. The bit is taken as a signed value, so
// layer 31 never counts as inside.
bool IsInLayerMask(int mask, const engine::SceneObject& object);

// --- Scene objects, joints, paths ---------------------------------------------------------

// Places a freshly made object on its parent-to-be: the parent's world position and rotation
// (origin and identity when the parent is absent or gone), unit local scale. It does not
// re-parent. Returns the object; a null object is left alone.
engine::SceneObject* Reset(engine::SceneObject* object, const engine::Ref<engine::SceneObject>& parent);
// Reset onto the object's own current parent.
engine::SceneObject* ResetLocal(engine::SceneObject* object);

// Sets the joint's drive target so that the body turns from startRotation to targetRotation,
// expressed in the joint's frame.
void SetTargetRotation(engine::ConfigurableJoint& joint, const Quat& targetRotation,
                       const Quat& startRotation, bool worldSpace);

// A path over every area of the navigation mesh into `path`; the mesh's answer unchanged.
bool CalculatePath(const Vec3& start, const Vec3& end, engine::NavMeshPath& path);

}  // namespace Tarvo::Utils::ExtensionMethods
