/*
 * Places children in equal cells, giving the last line a start offset of its own so that the
 * alignment applies to it separately. The two horizontal passes go to the base class once
 * CheckSettings has made the settings usable. SetLayoutVertical then writes position and size on
 * both axes, so its result replaces any horizontal placement made before it.
 */
#include "presentation/Levels/ItemsGridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "presentation/Debug.h"

namespace {

// The smallest cell the grid lays out: one pixel keeps every child apart and visible.
constexpr float kMinCell = 1;

// Rounds up for positive operands: 7 items in lines of 3 give 2 + 1 = 3 lines, 6 items give 2.
int CeilDiv(int a, int b) { return a / b + (a % b > 0 ? 1 : 0); }

}  // namespace

void ItemsGridLayoutGroup::CheckSettings() {
    // The negated comparison also catches NaN, which `cellSize.x <= 0` would let through.
    const bool badX = !(cellSize.x > 0), badY = !(cellSize.y > 0);
    const bool badCount = constraint != Constraint::Flexible && constraintCount < 1;
    if (!badX && !badY && !badCount) return;
    if (!_warned) {
        _warned = true;
        Debug::LogWarning("ItemsGridLayoutGroup on \"" + Object().Name() + "\": cell size (" +
                          std::to_string(cellSize.x) + ", " + std::to_string(cellSize.y) + ") and constraint count " +
                          std::to_string(constraintCount) + " must be above 0; read as at least " +
                          std::to_string(static_cast<int>(kMinCell)) + " pixel and 1");
    }
    // The clamped values are written back, so the base class and SetLayoutVertical read the same
    // settings and later checks return early.
    if (badX) cellSize.x = kMinCell;
    if (badY) cellSize.y = kMinCell;
    if (badCount) constraintCount = 1;
}

void ItemsGridLayoutGroup::CalculateLayoutInputHorizontal() {
    CheckSettings();
    GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void ItemsGridLayoutGroup::SetLayoutHorizontal() {
    CheckSettings();
    GridLayoutGroup::SetLayoutHorizontal();
}

void ItemsGridLayoutGroup::SetLayoutVertical() {
    const auto& children = RectChildren();
    const int n = static_cast<int>(children.size());
    // With n = 0 the clamps below would have an upper bound under their lower one, which
    // std::clamp leaves undefined.
    if (n == 0) return;
    CheckSettings();
    const engine::Vec2i counts = CellCounts();
    const bool horizontal = startAxis == Axis::Horizontal;

    // m is the number of items to a line along the start axis; ax and ay are the columns and rows
    // in use. Seven items with counts.x = 3 give m = 3, ax = 3 and ay at most 3.
    int m, ax, ay;
    if (horizontal) {
        m = counts.x;
        ax = std::clamp(counts.x, 1, n);
        ay = std::clamp(counts.y, 1, CeilDiv(n, counts.x));
    } else {
        m = counts.y;
        ay = std::clamp(counts.y, 1, n);
        ax = std::clamp(counts.x, 1, CeilDiv(n, counts.y));
    }
    // Gaps lie only between cells: three cells of 100 with a gap of 10 span 320, a single one 100.
    auto span = [](int cells, float cell, float gap) {
        return static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
    };
    const engine::Vec2 regular(GetStartOffset(0, span(ax, cellSize.x, spacing.x)),
                               GetStartOffset(1, span(ay, cellSize.y, spacing.y)));
    // Items on the last line: 7 in lines of 3 leave 1, so only index 6 takes the `last` offset. A
    // remainder of 0 means a full line, where `last` equals `regular`.
    const int g = n % m == 0 ? m : n % m;
    const engine::Vec2 last(GetStartOffset(0, span(horizontal ? g : ax, cellSize.x, spacing.x)),
                            GetStartOffset(1, span(horizontal ? ay : g, cellSize.y, spacing.y)));
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;

    for (int i = 0; i < n; ++i) {
        const engine::Vec2 offset = i < n - g ? regular : last;
        int column = horizontal ? i % m : i / m;
        int row = horizontal ? i / m : i % m;
        if (cornerX == 1) column = ax - 1 - column;
        if (cornerY == 1) row = ay - 1 - row;
        engine::RectTransform& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, offset.x + static_cast<float>(column) * (cellSize.x + spacing.x), cellSize.x);
        SetChildAlongAxis(child, 1, offset.y + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.y);
    }
}
