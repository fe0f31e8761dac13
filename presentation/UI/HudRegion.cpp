/*
 * Enabled regions register themselves in one shared list and leave it when disabled; FreeBand
 * walks that list to find the space left between the two edges.
 */
#include "presentation/UI/HudRegion.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace {
// A function-local static is built on first use, so the list exists before the first region
// registers.
std::vector<HudRegion*>& Regions() {
    static std::vector<HudRegion*> regions;
    return regions;
}
}  // namespace

const std::vector<HudRegion*>& HudRegion::Shown() { return Regions(); }

void HudRegion::OnEnable() { Regions().push_back(this); }

void HudRegion::OnDisable() {
    auto& regions = Regions();
    regions.erase(std::remove(regions.begin(), regions.end(), this), regions.end());
}

engine::UiRect HudRegion::ScreenRect() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect ? rect->WorldRect() : engine::UiRect{};
}

engine::UiRect HudRegion::FreeBand(float screenWidth, float screenHeight) {
    float bottom = 0, top = screenHeight;
    for (const HudRegion* region : Regions()) {
        // A region with no laid-out rectangle takes no space. On a screen 1000 high, a top region
        // starting at y 900 and a bottom one reaching 200 leave a band from 200, 700 high.
        const engine::UiRect r = region->ScreenRect();
        if (r.Empty()) continue;
        if (region->_edge == Edge::Top) top = std::min(top, r.y);
        else bottom = std::max(bottom, r.YMax());
    }
    // Regions that overlap give a band of zero height, not a negative one.
    if (top < bottom) top = bottom;
    return {0, bottom, screenWidth, top - bottom};
}
