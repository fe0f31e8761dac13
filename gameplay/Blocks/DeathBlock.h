#pragma once
// A block held in place as long as every block under it stays put. Once all of them have moved
// away it becomes a free body and, under the template's gravity, falls; its cell is then free.
// Stacked death blocks fall one after the other, from the bottom up.
#include <vector>

#include "gameplay/BlockBase.h"

class DeathBlock : public engine::ComponentT<DeathBlock, BlockBase> {
public:
    // True from creation until the block falls; never true again.
    bool Freeze = true;
    // The blocks of the cell directly below, in board order. One that stops holding is dropped
    // for good, even if it comes back.
    std::vector<engine::Ref<BlockBase>> _bottomBlocks;

    using BlockBase::Init;
    // The base initialisation, then the blocks it rests on, found among every block of the board.
    void Init(const std::vector<engine::Ref<BlockBase>>& allBlocks, GridPosition gridPosition);
    void UnFreeze();

    // Whether a block below still holds a death block up.
    static bool Supports(const BlockBase& block);

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
