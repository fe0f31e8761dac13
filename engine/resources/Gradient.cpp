/*
 * Samples colour and alpha as two independent key lists that share one mode. Evaluate starts from
 * opaque white and overwrites only the channels whose list has keys, so Sample is never handed an
 * empty list, which it could not read. Both searches in Sample depend on the time order that the
 * constructor and SortKeys set up.
 */
#include "engine/resources/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

template <class K>
void SortByTime(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

// One channel set (colour or alpha) of a gradient; `get` reads a key's value.
template <class K, class Get>
auto Sample(const std::vector<K>& keys, float t, GradientMode mode, Get get) {
    const size_t n = keys.size();
    if (mode == GradientMode::Fixed) {
        // Finds the first key not before t: with keys at 0, 0.5 and 1, t = 0.3 takes the key at
        // 0.5, and so does 0.5 itself.
        auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const K& k, float x) { return k.time < x; });
        return get(it == keys.end() ? keys.back() : *it);
    }
    if (n == 1 || !(t > keys.front().time)) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
    const size_t i1 = std::clamp<size_t>(static_cast<size_t>(it - keys.begin()), 1, n - 1);
    const K& k0 = keys[i1 - 1];
    const K& k1 = keys[i1];
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return get(k0);
    const float u = (t - k0.time) / dt;
    // Serves float and Color alike, the latter through Color's own operators.
    return get(k0) + (get(k1) - get(k0)) * u;
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, GradientMode m)
    : colorKeys(std::move(colors)), alphaKeys(std::move(alphas)), mode(m) {
    SortKeys();
}

void Gradient::SortKeys() {
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!colorKeys.empty()) {
        const Color c = Sample(colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; });
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!alphaKeys.empty()) out.a = Sample(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return out;
}

}  // namespace engine
