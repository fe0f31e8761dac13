#pragma once
// A colour function over [0, 1]: colour keys give red, green and blue, alpha keys give alpha,
// each evaluated on its own.
#include <vector>

#include "engine/resources/Color.h"

namespace engine {

struct GradientColorKey {
    Color color;  // its alpha is not used: alpha comes from the alpha keys
    float time = 0;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    // Each list sorted by time; after editing them directly, call SortKeys().
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode m = GradientMode::Blend);

    // Blend: linear between neighbouring keys, held at the ends. Fixed: the first key at or after
    // t (the last key beyond it). No colour keys read as white, no alpha keys as opaque.
    Color Evaluate(float t) const;

    void SortKeys();

    bool operator==(const Gradient&) const = default;
};

}  // namespace engine
