#pragma once
// Layout groups place their active children inside their own rectangle, in two passes per axis:
// sizes are gathered bottom-up (a group's size depends on its children's), then set top-down
// (a child's place depends on its group's size), first across, then down, because text wraps to
// its width before its height is known. The canvas runs the passes before positions are read for drawing or hit tests.
//
// A child's sizes come from a LayoutElement on it when that sets them, else from a layout group
// or a drawn control on it (an image's sprite size, a text's natural size), else zero.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Per-child overrides of what layout groups read. Negative values are unset.
class LayoutElement final : public ComponentT<LayoutElement> {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
public:
    UiPadding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The first pass of each axis (children first): gathers the children and this group's own
    // minimum, preferred and flexible size on that axis.
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() {}
    // The second pass of each axis (parents first): places the children.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    // The active children that take part, in order (valid after CalculateLayoutInputHorizontal).
    const std::vector<RectTransform*>& RectChildren() const { return rectChildren_; }
    LayoutSizes TotalSizes(int axis) const { return totals_[axis]; }

    // (a % 3) / 2 across, (a / 3) / 2 down.
    float GetAlignmentOnAxis(int axis) const;
    // The leading padding plus the free space times the alignment fraction.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child `pos` in from the group's left (axis 0) or top (axis 1) edge, with `size`
    // or keeping the child's own size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    // What a child offers on an axis (see the top of this file).
    static LayoutSizes ChildSizes(const RectTransform& child, int axis);

    // Runs every pass over the groups found under `root` (shown ones only).
    static void LayoutTree(SceneObject& root);

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o) : Component(o), padding(o.padding), childAlignment(o.childAlignment) {}
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
        totals_[axis] = {min, preferred, flexible};
    }
    RectTransform* SelfRect() const { return RectTransform::Of(Object()); }
    Vec2 SelfSize() const {
        const RectTransform* r = SelfRect();
        return r ? r->Size() : Vec2(0, 0);
    }

private:
    std::vector<RectTransform*> rectChildren_;  // rebuilt by every first pass; never copied
    LayoutSizes totals_[2];
};

// Children in a row (or, for the vertical group, a column).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public ComponentT<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public ComponentT<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Children in cells of one size.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // read as at least 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Takes over each child's anchors (upper-left) and size (the cell size).
    void SetLayoutHorizontal() override;
    // Places every child in its cell.
    void SetLayoutVertical() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<GridLayoutGroup>(*this); }

    // Cells across and down that the rectangle holds, before clamping to the children.
    Vec2i CellCounts() const;
    int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
};

}  // namespace engine
