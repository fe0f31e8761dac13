#pragma once
// A part of the interface that the board must stay clear of: the level label, the restart
// button, the collected-items bar (along the top), a tutorial hint (along the bottom). The board
// fit reads the shown ones each frame and keeps the board in the band between them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

class HudRegion : public engine::ComponentT<HudRegion> {
public:
    enum class Edge { Top, Bottom };
    // Editor value: the screen edge the region hangs from.
    Edge _edge = Edge::Top;

    // Its rectangle on the screen, in pixels from the bottom-left corner, as last laid out.
    engine::UiRect ScreenRect() const;

    // The regions shown now.
    static const std::vector<HudRegion*>& Shown();
    // The band of the screen (full width) between the shown regions of the two edges.
    static engine::UiRect FreeBand(float screenWidth, float screenHeight);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
