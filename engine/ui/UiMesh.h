#pragma once
// The mesh a drawn control fills when asked: vertices in the control's local space (pixels,
// origin at its pivot) with colours and texture coordinates, and triangles over them.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

struct UiMeshVertex {
    Vec3 position{0, 0, 0};
    Color32 color;
    Vec2 uv{0, 0};
};

class UiMesh {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    void AddVert(const Vec3& position, Color32 color, Vec2 uv) { vertices_.push_back({position, color, uv}); }
    void AddVert(const UiMeshVertex& v) { vertices_.push_back(v); }
    // Indices refer to vertices added so far or later; the draw list skips triangles whose
    // indices are out of range when the mesh is drawn.
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(static_cast<uint32_t>(a));
        indices_.push_back(static_cast<uint32_t>(b));
        indices_.push_back(static_cast<uint32_t>(c));
    }
    // Four corners in order, as two triangles (0, 1, 2) and (2, 3, 0).
    void AddQuad(const UiMeshVertex (&corners)[4]) {
        const int base = VertexCount();
        for (const auto& v : corners) AddVert(v);
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base + 2, base + 3, base);
    }
    // An axis-aligned rectangle from `min` to `max` with uvs from `uvMin` to `uvMax`.
    void AddRect(Vec2 min, Vec2 max, Color32 color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}) {
        const UiMeshVertex q[4] = {{{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
                                   {{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
                                   {{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
                                   {{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}}};
        AddQuad(q);
    }

    const std::vector<UiMeshVertex>& Vertices() const { return vertices_; }
    std::vector<UiMeshVertex>& Vertices() { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

private:
    std::vector<UiMeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
