/*
 * Draws a polyline as a strip of thick quads. SetPoints stores the finite points and marks the
 * mesh for rebuilding; OnPopulateMesh then works out the size of a grid unit, which the angle and
 * vertex helpers need, before emitting vertices and joining them.
 */
#include "presentation/DebugUI/UILineRenderer.h"

#include <cmath>
#include <string>

#include "presentation/Debug.h"

void UILineRenderer::SetPoints(std::vector<engine::Vec2> points) {
    // Compacts in place: the write index never overtakes the element being read.
    size_t kept = 0;
    for (const engine::Vec2& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) points[kept++] = p;
    if (kept != points.size())
        Debug::LogWarning("UILineRenderer on \"" + Object().Name() + "\": " + std::to_string(points.size() - kept) +
                          " of " + std::to_string(points.size()) + " points are not finite numbers; left out");
    points.resize(kept);
    _points = std::move(points);
    SetVerticesDirty();
}

// Scales by the grid units first, so the angle in degrees is that of the drawn segment.
float UILineRenderer::GetAngle(engine::Vec2 from, engine::Vec2 to) const {
    return std::atan2((to.y - from.y) * _unitHeight, (to.x - from.x) * _unitWidth) * 57.29578f;
}

void UILineRenderer::DrawVerticesForPoint(engine::UiMesh& mesh, engine::Vec2 point, float angle) const {
    const engine::Color32 color = engine::ToColor32(GetColor());
    const float radians = angle / 57.29578f;
    const float c = std::cos(radians), s = std::sin(radians);
    const engine::Vec2 at(_unitWidth * point.x, _unitHeight * point.y);
    for (const float side : {-0.5f, 0.5f}) {
        const float x = _thickness * side;
        mesh.AddVert(engine::Vec3(at.x + x * c, at.y + x * s, 0), color, {0, 0});
    }
}

void UILineRenderer::OnPopulateMesh(engine::UiMesh& mesh) {
    const engine::Vec2 size = Rect()->Size();
    _width = size.x;
    _height = size.y;
    // A grid of no units would put every point at infinity.
    _unitWidth = _width / static_cast<float>(std::max(1, _gridSize.x));
    _unitHeight = _height / static_cast<float>(std::max(1, _gridSize.y));
    const int count = static_cast<int>(_points.size());
    if (count < 2) return;
    for (int i = 0; i + 1 < count; ++i) {
        const engine::Vec2 a = _points[static_cast<size_t>(i)], b = _points[static_cast<size_t>(i) + 1];
        // Adding 90 degrees turns the offset across the segment: a horizontal one gets vertices
        // half the thickness above and below.
        const float angle = GetAngle(a, b) + 90;
        DrawVerticesForPoint(mesh, a, angle);
        DrawVerticesForPoint(mesh, b, angle);
    }
    // Three points give two segments and eight vertices; j runs from 0 to 2, making a quad per
    // segment and one bridging the joint.
    for (int j = 0; j <= 2 * count - 4; ++j) {
        const int k = 2 * j;
        mesh.AddTriangle(k, k + 1, k + 3);
        mesh.AddTriangle(k + 3, k + 2, k);
    }
}
