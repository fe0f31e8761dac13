#pragma once
// The one directional light of a scene and the ambient light around it. The light shines along
// its object's forward axis; with no light in the scene the renderer uses a soft key light from
// the upper left, so that nothing ever draws black.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

class Light : public ComponentT<Light> {
public:
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;

    // The light drawn with: the most recently enabled one, or null.
    static Light* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide light and background settings.
struct RenderSettings {
    // Hemisphere ambient: surfaces facing up get the sky colour, facing down the ground colour.
    Color ambientSky{0.62f, 0.66f, 0.74f, 1};
    Color ambientGround{0.42f, 0.38f, 0.40f, 1};
    // Background of cameras that clear to the sky: a vertical blend from bottom to top.
    Color backgroundTop{0.55f, 0.80f, 0.95f, 1};
    Color backgroundBottom{0.78f, 0.90f, 0.98f, 1};
    // The default light when the scene has none: direction it shines along.
    Vec3 defaultLightDirection{0.35f, -0.55f, 0.75f};

    static RenderSettings& Get();
    static void Reset();
};

}  // namespace engine
