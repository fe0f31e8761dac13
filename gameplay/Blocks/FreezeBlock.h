#pragma once
// A fixed obstacle for the whole level. It skips the base initialisation: it records no cell,
// leaves no cell marker, and its cell stays busy.
#include "gameplay/BlockBase.h"

class FreezeBlock : public engine::ComponentT<FreezeBlock, BlockBase> {
public:
    bool Freeze = true;

    void Init(GridPosition gridPosition) override;
    // No code of the game calls it: it is there for wiring by hand.
    void UnFreeze();

protected:
    void OnCreate() override;
};
