#pragma once
// The screen overlay: what the user interface draws on top of the cameras, in screen pixels
// (bottom-left origin), as textured, coloured triangles with an optional clip rectangle.
// Drawers are called once per frame after every camera, lowest order first, and fill one list.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

class Texture;

struct OverlayVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
    Color color = Color::White();
};

struct OverlayDraw {
    std::shared_ptr<Texture> texture;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Vec4 clipRect{0, 0, 0, 0};  // x, y, width, height in pixels
};

class OverlayList {
public:
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<OverlayDraw> draws;

    // Adds triangles (indices relative to the given vertices) as one draw, merged with the
    // previous draw when texture and clip agree.
    void Add(const std::vector<OverlayVertex>& verts, const std::vector<uint32_t>& idx,
             std::shared_ptr<Texture> texture = nullptr, const Vec4* clipRect = nullptr);
    // An axis-aligned rectangle; uv runs over `uvRect` (x, y, width, height).
    void AddRect(Vec4 rect, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                 Vec4 uvRect = Vec4(0, 0, 1, 1), const Vec4* clipRect = nullptr);
    void Clear();
    bool Empty() const { return draws.empty(); }
};

using OverlayDrawer = std::function<void(OverlayList&)>;

}  // namespace engine
