/*
 * Stateless helpers for range mapping, integer rounding, averages, layer masks, transforms and
 * joint targets. No function here keeps state, so none depends on another having run first.
 * Float-to-int conversions share one path: the value is rounded or floored in float, then
 * ToIntSaturated makes the int. The scene helpers write straight into the object or joint they are
 * given and compute everything else from their arguments.
 */
#include "lib/ExtensionMethods/ExtensionMethods.h"

#include <climits>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics3d/ConfigurableJoint.h"

namespace Tarvo::Utils::ExtensionMethods {

namespace {

// A float already rounded to a whole number, as a saturated int (0 for NaN).
int ToIntSaturated(float whole) {
    // NaN has to be caught first: both range tests below are false for it, and casting NaN to int
    // is undefined.
    if (std::isnan(whole)) return 0;
    // 2^31 is exact in float; every float below it fits.
    if (whole >= 2147483648.0f) return INT_MAX;
    // -2^31 is itself a valid int, so the equal case gives the same result as the cast would.
    if (whole <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(whole);
}

int SaturateInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Zero for a vector too short to have a direction, so that degenerate joint axes give the
// identity frame instead of spreading NaN through the drive.
Vec3 NormalizedOrZero(const Vec3& v) {
    // A NaN length also fails this comparison and gives the zero vector.
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

}  // namespace

float Map(float x, float in_min, float in_max, float out_min, float out_max) {
    // The product is formed before the division, and changing that order changes the rounding.
    // Map(2, 0, 10, 1, 0) is (2 * -1) / 10 + 1 = 0.8.
    return ((x - in_min) * (out_max - out_min)) / (in_max - in_min) + out_min;
}

float Map01In(float x, float out_min, float out_max) {
    // Kept as two roundings: a fused multiply-add here would move results by an ulp.
    volatile float scaled = (out_max - out_min) * x;
    return scaled + out_min;
}

float MapClamped(float x, float in_min, float in_max, float out_min, float out_max) {
    // With outputs running from 1 to 0, a mapped 0.8 is below out_min and comes back as 1.
    return Clamp(Map(x, in_min, in_max, out_min, out_max), out_min, out_max);
}

float Abs(float value) { return std::fabs(value); }

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

float Revert01(float a) { return 1.0f - a; }

// std::nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
int RoundToInt(float a) { return ToIntSaturated(std::nearbyint(a)); }

int FloorToInt(float a) { return ToIntSaturated(std::floor(a)); }

int RoundToLargestInt(float a) {
    const int f = FloorToInt(a);
    // The INT_MAX test keeps f + 1 from overflowing. 2.3 floors to 2, which is below 2.3, so the
    // result is 3; -2.5 floors to -3 and gives -2.
    return (f != INT_MAX && static_cast<float>(f) < a) ? f + 1 : f;
}

int RountToNum(float a, int roundTo) {
    // The product is taken in 64 bits because a saturated quotient times roundTo can leave the int
    // range. For 37 and 5, 7.4 rounds to 7 and gives 35. With roundTo 0 the quotient is infinite
    // or NaN, but it still becomes a finite int, and multiplying by 0 gives 0.
    return SaturateInt(static_cast<long long>(roundTo) * RoundToInt(a / static_cast<float>(roundTo)));
}

float Average(std::span<const float> values) {
    float sum = 0.0f;
    for (float v : values) sum += v;
    return sum / static_cast<float>(values.size());
}

float Average(const std::vector<float>& values) { return Average(std::span<const float>(values)); }

float Average(float first, std::span<const float> rest) {
    // Starting from first rather than 0 means the divisor is at least 1, so an empty rest is no
    // special case.
    float sum = first;
    for (float v : rest) sum += v;
    return sum / static_cast<float>(rest.size() + 1);
}

Vec3 Average(std::span<const Vec3> points) {
    Vec3 sum(0.0f);
    for (const Vec3& p : points) {
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    // Each component is divided by n, as in the float averages; multiplying by 1 / n could differ
    // in the last bit.
    const float n = static_cast<float>(points.size());
    return {sum.x / n, sum.y / n, sum.z / n};
}

Vec3 Average(const std::vector<Vec3>& points) { return Average(std::span<const Vec3>(points)); }

Vec3 Average(const Vec3& first, std::span<const Vec3> rest) {
    Vec3 sum = first;
    for (const Vec3& p : rest) {
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    const float n = static_cast<float>(rest.size() + 1);
    return {sum.x / n, sum.y / n, sum.z / n};
}

std::vector<Vec3> ToVector3List(std::span<const engine::Vec2i> positions) {
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const engine::Vec2i& p : positions) out.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
    return out;
}

Quat SumEulers(const Quat& first, std::span<const Quat> rest) {
    // Despite the name the result is a mean: the angles are added here and divided by the count
    // below.
    Vec3 sum = engine::EulerAngles(first);
    for (const Quat& q : rest) {
        const Vec3 e = engine::EulerAngles(q);
        sum.x += e.x;
        sum.y += e.y;
        sum.z += e.z;
    }
    const float n = static_cast<float>(rest.size() + 1);
    return engine::Euler(Vec3(sum.x / n, sum.y / n, sum.z / n));
}

int ToLayer(int mask) {
    int layer = -1;
    // Mask 8 shifts through 8, 4, 2 and 1, so layer ends at 3. Testing for > 0 also keeps negative
    // masks out, which an arithmetic shift would never bring down to 0.
    while (mask > 0) {
        ++layer;
        mask >>= 1;
    }
    return layer;
}

bool IsInLayerMask(int mask, const engine::SceneObject& object) {
    // The shift count wraps at 32 and bit 31 reads as the sign, hence the unsigned detour.
    const unsigned bit = 1u << (static_cast<unsigned>(object.Layer()) & 31u);
    return static_cast<int>(static_cast<unsigned>(mask) & bit) > 0;
}

engine::SceneObject* Reset(engine::SceneObject* object, const engine::Ref<engine::SceneObject>& parent) {
    if (!object) return nullptr;
    engine::Transform& t = object->GetTransform();
    if (engine::SceneObject* p = parent.Get()) {
        t.SetPosition(p->GetTransform().Position());
        t.SetRotation(p->GetTransform().Rotation());
    } else {
        t.SetPosition(Vec3(0.0f));
        t.SetRotation(engine::QuatIdentity());
    }
    // Set in both cases, with or without a parent, and in local terms, unlike the position and
    // rotation above.
    t.SetLocalScale(Vec3(1.0f));
    return object;
}

engine::SceneObject* ResetLocal(engine::SceneObject* object) {
    if (!object) return nullptr;
    engine::Transform* parent = object->GetTransform().Parent();
    // A root object has no parent transform, so Reset gets an empty reference and uses the origin
    // and identity.
    return Reset(object, parent ? &parent->Object() : nullptr);
}

void SetTargetRotation(engine::ConfigurableJoint& joint, const Quat& targetRotation,
                       const Quat& startRotation, bool worldSpace) {
    const Vec3 right = joint.Axis;
    // If the two joint axes are parallel the cross product vanishes, so forward and then up become
    // zero.
    const Vec3 forward = NormalizedOrZero(glm::cross(joint.Axis, joint.SecondaryAxis));
    const Vec3 up = NormalizedOrZero(glm::cross(forward, right));
    const Quat jointSpace = engine::LookRotation(forward, up);
    const Quat inverseJointSpace = glm::inverse(jointSpace);
    // The multiplication order picks the space: the inverse target stands on the right for world
    // rotations and on the left for local ones. If target and start are equal, delta is the
    // identity either way.
    const Quat delta = worldSpace ? startRotation * glm::inverse(targetRotation)
                                  : glm::inverse(targetRotation) * startRotation;
    // Wrapping delta between the inverse frame and the frame re-expresses the same turn in the
    // joint's axes; an identity delta stays the identity.
    joint.TargetRotation = (inverseJointSpace * delta) * jointSpace;
}

bool CalculatePath(const Vec3& start, const Vec3& end, engine::NavMeshPath& path) {
    return engine::NavMesh::CalculatePath(start, end, engine::NavMesh::AllAreas, path);
}

}  // namespace Tarvo::Utils::ExtensionMethods
