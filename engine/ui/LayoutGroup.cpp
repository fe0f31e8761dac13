/*
 * Measures and places the children of rows, columns and grids. LayoutTree drives four passes over
 * the groups below a root: measure widths, set widths, measure heights, set heights. Measuring
 * runs from the deepest groups up, because a parent reads its nested groups' totals; setting runs
 * from the top down, because a group divides the size its parent has just given it. The child list
 * gathered in the first pass is shared by the later ones, and heights are measured after widths
 * are set because they may depend on them.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentCast.h"

namespace engine {

namespace {
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

bool TakesPart(const RectTransform& rt) {
    if (!rt.Object().IsActiveInHierarchy()) return false;
    const LayoutElement* e = ExactComponent<LayoutElement>(rt.Object());
    // A disabled LayoutElement cannot exclude its object from the layout.
    return !(e && e->Enabled() && e->ignoreLayout);
}
}  // namespace

// ---- child sizes ----

LayoutSizes LayoutGroup::ChildSizes(const RectTransform& child, int axis) {
    // Takes the largest value any enabled component offers, then lets an enabled LayoutElement
    // override it. A nested group answers with its stored totals, so it must have been measured on
    // this axis before its parent asks.
    LayoutSizes s;
    const SceneObject& o = child.Object();
    for (auto& c : o.Components()) {
        if (c->IsDestroying() || !c->Enabled() || RectTransform::IsRect(*c)) continue;
        LayoutSizes found;
        if (auto* g = ComponentAs<LayoutGroup>(c.get())) found = g->TotalSizes(axis);
        else if (auto* gr = ComponentAs<Graphic>(c.get())) found = gr->GetLayoutSizes(axis);
        else continue;
        s.min = std::max(s.min, found.min);
        s.preferred = std::max(s.preferred, found.preferred);
        s.flexible = std::max(s.flexible, found.flexible);
    }
    if (const LayoutElement* e = ExactComponent<LayoutElement>(o); e && e->Enabled()) {
        const float mn = axis == 0 ? e->minWidth : e->minHeight;
        const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float fx = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // A negative field means "not set", while zero is a real override. If a graphic prefers
        // 120, a preferredWidth of 80 gives 80 and one of -1 leaves 120.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fx >= 0) s.flexible = fx;
    }
    // Keeps preferred from falling below min, which the interpolation between them relies on: min
    // 100 with preferred 80 becomes 100 and 100.
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

// ---- the base ----

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The later passes reuse this list of raw pointers, so the children must stay in place until
    // the layout is finished.
    rectChildren_.clear();
    for (Transform* t : GetTransform().Children()) {
        RectTransform* rt = RectTransform::Of(t->Object());
        if (rt && TakesPart(*rt)) rectChildren_.push_back(rt);
    }
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AlignmentAcross(childAlignment) : AlignmentDown(childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = Axis(SelfSize(), axis);
    const float surplus = available - required;
    // With 200 available, 100 required and padding of 10 on both sides, the surplus is 80; an
    // alignment of 0.5 gives 10 + 40 = 50. Content too large makes the surplus negative, so it
    // overflows according to the same alignment.
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Vertical positions are measured from the top edge, so a larger value is further down.
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, Axis(child.SizeDelta(), axis));
}

void LayoutGroup::LayoutTree(SceneObject& root) {
    std::vector<LayoutGroup*> groups;  // parents before children
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips its whole subtree, as its children are not
        // pushed.
        if (!o->IsActiveInHierarchy()) continue;
        for (auto& c : o->Components()) {
            if (RectTransform::IsRect(*c)) continue;
            if (auto* g = ComponentAs<LayoutGroup>(c.get()); g && g->IsActiveAndEnabled() && !g->IsDestroying())
                groups.push_back(g);
        }
        auto& ch = o->GetTransform().Children();
        // Pushed in reverse so that siblings come off the stack in their own order.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->Object());
    }
    if (groups.empty()) return;
    {
        // The inner scope ends the deferral before Apply is called on the root below.
        RectTransform::DeferApply defer;
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputHorizontal();
        for (LayoutGroup* g : groups) g->SetLayoutHorizontal();
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputVertical();
        for (LayoutGroup* g : groups) g->SetLayoutVertical();
    }
    if (RectTransform* rt = RectTransform::Of(root)) rt->Apply();
}

// ---- rows and columns ----

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first: it gathers the children that CalcAlongAxis then measures.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size the group does not control counts with its current size as both min and
    // preferred.
    if (!controlSize) {
        min = Axis(child.SizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        const LayoutSizes s = ChildSizes(child, axis);
        min = s.min;
        preferred = s.preferred;
        flexible = s.flexible;
    }
    // Gives the child a share of the surplus even if it asked for none; a larger flexible value of
    // its own is kept.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when children lie side by side across this axis: the widths of a column or the heights
    // of a row. The group then needs the largest child; otherwise it needs their sum.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    for (const RectTransform* child : children) {
        float mn, pr, fx;
        GetChildSizes(*child, axis, controlSize, forceExpand, mn, pr, fx);
        if (alongOtherAxis) {
            totalMin = std::max(mn + combinedPadding, totalMin);
            totalPreferred = std::max(pr + combinedPadding, totalPreferred);
            totalFlexible = std::max(fx, totalFlexible);
        } else {
            totalMin += mn + spacing;
            totalPreferred += pr + spacing;
            totalFlexible += fx;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop added a gap after each child, one too many: three children of 50 with spacing
        // 10 come to 180, and 170 after this, before padding.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(SelfSize(), axis);
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    const int n = static_cast<int>(children.size());
    // Reversing changes which child is taken at each step, while positions still advance from the
    // left or top.
    auto at = [&](int i) -> RectTransform& { return *children[static_cast<size_t>(reverseArrangement ? n - 1 - i : i)]; };

    if (alongOtherAxis) {
        const float inner = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (int i = 0; i < n; ++i) {
            RectTransform& child = at(i);
            float mn, pr, fx;
            GetChildSizes(child, axis, controlSize, forceExpand, mn, pr, fx);
            const float required = std::clamp(inner, mn, fx > 0 ? size : pr);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within the cell it would have
                // filled.
                const float offsetInCell = (required - Axis(child.SizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    const LayoutSizes totals = TotalSizes(axis);
    const float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - totals.preferred;
    if (surplus > 0) {
        // Without flexible children the block is aligned as a whole. The padding is subtracted
        // because GetStartOffset adds it again.
        if (totals.flexible == 0) pos = GetStartOffset(axis, totals.preferred - combinedPadding);
        else if (totals.flexible > 0) flexibleMultiplier = surplus / totals.flexible;
    }
    // How far children go from min towards preferred when space is short: totals of 100 and 200 in
    // a size of 150 give 0.5, so each child gets half of its own difference. The test avoids
    // dividing by zero.
    float minMaxLerp = 0;
    if (totals.min != totals.preferred)
        minMaxLerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);

    for (int i = 0; i < n; ++i) {
        RectTransform& child = at(i);
        float mn, pr, fx;
        GetChildSizes(child, axis, controlSize, forceExpand, mn, pr, fx);
        float childSize = mn + (pr - mn) * minMaxLerp;
        childSize += fx * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Axis(child.SizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

// ---- grid ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(RectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = ConstraintCount();
    } else if (constraint == Constraint::FixedRowCount) {
        // Seven children in three rows need ceil(2.33) = 3 columns. The small subtraction keeps a
        // rounding error in an exact quotient from adding a column.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(ConstraintCount()) - 0.001f));
    } else {
        minColumns = 1;
        // Prefers a nearly square grid: ten children give ceil(3.16) = 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    SetLayoutInputForAxis(padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                          0, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(RectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(ConstraintCount()) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = ConstraintCount();
    } else {
        // Uses the width set in the preceding horizontal pass, so the number of rows follows from
        // the columns that really fit.
        const int across = CellCounts().x;
        minRows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(across)));
    }
    const float space = padding.Vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(space, space, 0, 1);
}

// Only sizes and anchors are set here. Both positions wait for SetLayoutVertical, since the cell
// arrangement can depend on the final height as well as the width.
void GridLayoutGroup::SetLayoutHorizontal() {
    for (RectTransform* child : RectChildren()) {
        child->SetAnchors({0, 1}, {0, 1});
        child->SetSizeDelta(cellSize);
    }
}

Vec2i GridLayoutGroup::CellCounts() const {
    const int n = static_cast<int>(RectChildren().size());
    const Vec2 size = SelfSize();
    auto fit = [](float space, float cell, float gap) {
        // A step of zero or less would divide by zero or give a negative count; it counts as
        // unlimited, and SetLayoutVertical later limits it to the children present.
        if (cell + gap <= 0) return INT_MAX;
        // The gap is added to the space because the last cell has none after it: cells of 100 with
        // gaps of 10 in 320 give 330 / 110 = 3. At least one cell fits, however small the space.
        return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    int x = 1, y = 1;
    if (constraint == Constraint::FixedColumnCount) {
        x = ConstraintCount();
        if (n > x) y = n / x + (n % x > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        y = ConstraintCount();
        if (n > y) x = n / y + (n % y > 0 ? 1 : 0);
    } else {
        x = fit(size.x - padding.Horizontal(), cellSize.x, spacing.x);
        y = fit(size.y - padding.Vertical(), cellSize.y, spacing.y);
    }
    return {x, y};
}

void GridLayoutGroup::SetLayoutVertical() {
    const auto& children = RectChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Vec2i counts = CellCounts();
    // The remainder selects mirroring across and the quotient mirroring down, so this depends on
    // the numeric order of the corner values.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    auto ceilDiv = [](int a, int b) { return a / b + (a % b > 0 ? 1 : 0); };

    int perMainAxis, ax, ay;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = counts.x;
        // Limits the block to the cells in use so that alignment ignores empty ones: five children
        // with counts of 3 by 4 occupy 3 by 2.
        ax = std::clamp(counts.x, 1, n);
        ay = std::clamp(counts.y, 1, ceilDiv(n, perMainAxis));
    } else {
        perMainAxis = counts.y;
        ay = std::clamp(counts.y, 1, n);
        ax = std::clamp(counts.x, 1, ceilDiv(n, perMainAxis));
    }
    const Vec2 required(static_cast<float>(ax) * cellSize.x + static_cast<float>(ax - 1) * spacing.x,
                        static_cast<float>(ay) * cellSize.y + static_cast<float>(ay - 1) * spacing.y);
    const Vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));

    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            // With three cells per row, child 4 lands in column 1 of row 1, counting from zero.
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        // Mirrors within the occupied block: in three columns, column 0 becomes column 2.
        if (cornerX == 1) px = ax - 1 - px;
        if (cornerY == 1) py = ay - 1 - py;
        RectTransform& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

}  // namespace engine
