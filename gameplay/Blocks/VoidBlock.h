#pragma once
// An empty but usable cell: it leaves its cell marker and a free parking cell, and hides itself.
// It never looks up a body, collider or renderer.
#include "gameplay/BlockBase.h"

class VoidBlock : public engine::ComponentT<VoidBlock, BlockBase> {
public:
    void Init(GridPosition gridPosition) override;

protected:
    void OnCreate() override {}
};
