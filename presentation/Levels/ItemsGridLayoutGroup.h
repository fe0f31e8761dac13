#pragma once
// A grid of equal cells that lays an incomplete last line out on its own: with a centred
// alignment, seven items in lines of three leave the seventh alone in the middle of the third
// line instead of under the first column. Full grids are laid out exactly as the plain grid
// does.
//
// A cell size of zero or below or a constraint count below one would stack every child on one
// spot (or divide by nothing); such settings are read as the smallest sound value, with one
// warning naming the object.
#include "engine/ui/LayoutGroup.h"

class ItemsGridLayoutGroup : public engine::ComponentT<ItemsGridLayoutGroup, engine::GridLayoutGroup> {
public:
    void CalculateLayoutInputHorizontal() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    // Clamps unsound settings in place, warning once per object.
    void CheckSettings();
    bool _warned = false;
};
