#pragma once
// First version of the item a pair carries. The collected-items bar gives it its real behaviour
// (growing in, flying to its slot); until then it keeps a record of what the board asked of it,
// so that the board's side of the bargain can be checked.
#include "core/Configs/GameConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BlockItem : public engine::ComponentT<BlockItem> {
public:
    // Called on the copy placed inside a block.
    void InBlockSetup() { ++InBlockSetupCalls; }
    // Called on the copy launched at a merge, with the pair's slot in data.BarItem.
    void Init(const BlockItemInitData& data, engine::Vec2 parentVelocity) {
        ++InitCalls;
        InitData = data;
        ParentVelocity = parentVelocity;
    }

    int InBlockSetupCalls = 0;
    int InitCalls = 0;
    BlockItemInitData InitData;
    engine::Vec2 ParentVelocity{0, 0};
};
