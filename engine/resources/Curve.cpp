/*
 * Evaluates a piecewise cubic curve over time and builds a few common shapes. The constructor and
 * AddKey keep the keys in time order, which Evaluate needs for its binary search to find the
 * segment around t. Keys sharing a time keep their given order, and that order decides the value
 * on either side of the jump they make. The factories only choose tangents and go through the
 * sorting constructor, so end times given in reverse still yield an ordered curve.
 */
#include "engine/resources/Curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
bool KeyBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

void AnimationCurve::SortKeys() { std::stable_sort(keys.begin(), keys.end(), KeyBefore); }

size_t AnimationCurve::AddKey(const Keyframe& key) {
    // Searching past equal times puts the new key after them: adding time 1 to keys at 0, 1, 1, 2
    // gives index 3.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key, KeyBefore) - keys.begin();
    keys.insert(keys.begin() + at, key);
    return static_cast<size_t>(at);
}

float AnimationCurve::Evaluate(float t) const {
    const size_t n = keys.size();
    if (n == 0) return 0.0f;
    // Written so that NaN lands on the first value.
    if (n == 1 || !(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;

    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    // Kept in range even if someone left the keys unsorted.
    const size_t i1 = std::clamp<size_t>(static_cast<size_t>(it - keys.begin()), 1, n - 1);
    const Keyframe& k0 = keys[i1 - 1];
    const Keyframe& k1 = keys[i1];
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k0.value;
    // Has to come before the tangents are scaled: at u = 0 an infinite m0 times zero would give
    // NaN instead of a held value.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float u = (t - k0.time) / dt;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tangents are slopes per unit of time, so they are scaled to the 0..1 range of u: slope 2
    // over dt 2 gives 4.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * k1.value +
           (u3 - u2) * m1;
}

float AnimationCurve::SettledFrom() const {
    if (keys.size() < 2) return -std::numeric_limits<float>::infinity();
    // Evaluate answers with the last value once t >= the last time and t > the first.
    const float first = keys.front().time;
    return std::max(keys.back().time, std::nextafter(first, std::numeric_limits<float>::infinity()));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    const float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve({{t0, v, 0, 0}});
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

}  // namespace engine
