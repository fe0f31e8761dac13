#pragma once
// A float function of time made of keys joined by cubic Hermite segments, the way the editor's
// curves behave: flat beyond the first and last keys, and a step wherever a tangent is infinite.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    // Sorted by time. Evaluate relies on that: after editing `keys` directly, call SortKeys().
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);

    // 0 when empty, the key's value with one key, the first/last value outside the keys.
    float Evaluate(float t) const;
    // The earliest time from which on Evaluate gives one and the same value (minus infinity
    // with fewer than two keys): past the last key, and past the first should they share it.
    float SettledFrom() const;

    // Inserts keeping the keys sorted (after any keys with the same time); returns its index.
    std::size_t AddKey(const Keyframe& key);
    void SortKeys();
    std::size_t Length() const { return keys.size(); }

    // A straight line: both tangents are the slope. Equal times give a single key.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    // Flat tangents at both ends: slow out, slow in.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    bool operator==(const AnimationCurve&) const = default;
};

}  // namespace engine
