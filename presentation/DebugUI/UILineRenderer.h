#pragma once
// A thick polyline drawn as a user-interface mesh, for the performance panel's graphs. Points are
// in grid units measured from the control's pivot: `_gridSize` units span the control's width
// and height. Each segment is a quad of its own and each joint one more quad between the ends
// of the two segments it joins, so a line of n points has 4 (n - 1) vertices and 2n - 3 quads.
//
// Points that are not finite numbers are dropped when set (one warning naming the object), and
// a grid size below one unit is read as one: the mesh never holds a NaN vertex.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class UILineRenderer : public engine::ComponentT<UILineRenderer, engine::Graphic> {
public:
    // Editor values.
    engine::Vec2i _gridSize{1, 1};
    float _thickness = 3;

    void SetPoints(std::vector<engine::Vec2> points);
    const std::vector<engine::Vec2>& Points() const { return _points; }

protected:
    void OnPopulateMesh(engine::UiMesh& mesh) override;
    void OnEnable() override { Graphic::OnEnable(); }

private:
    // The angle in degrees of the segment from `from` to `to` on the screen.
    float GetAngle(engine::Vec2 from, engine::Vec2 to) const;
    void DrawVerticesForPoint(engine::UiMesh& mesh, engine::Vec2 point, float angle) const;

    std::vector<engine::Vec2> _points;
    float _width = 0, _height = 0;
    float _unitWidth = 0, _unitHeight = 0;
};
