#pragma once
// What the user interface hands the renderer each frame: textured, coloured triangles in screen
// pixels (origin at the bottom-left), in drawing order, cut into batches that share a texture
// (an id of engine/ui/UiTexture.h; 0 is plain white) and a clip rectangle.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

struct UiVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
    Color32 color;
};

struct UiDrawBatch {
    int texture = 0;
    bool clipped = false;  // when set, only pixels inside `clip` are drawn
    UiRect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawBatch> batches;
    // What the list was built from (see UiChanges and Canvas::Layouts), so that an unchanged
    // interface keeps its list instead of building the same one again.
    uint64_t builtFor = ~uint64_t{0};
    uint64_t layoutsFor = 0;
    std::vector<const void*> canvases;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        builtFor = ~uint64_t{0};
    }
    bool Empty() const { return indices.empty(); }
};

// Builds this frame's list from every shown overlay canvas, lowest sorting order first (see
// engine/ui/Canvas.h). The layout is brought up to date first.
void BuildUiDrawList(UiDrawList& out);

}  // namespace engine
