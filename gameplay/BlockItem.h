#pragma once
// First version of the item a pair carries. The collected-items bar gives it its real behaviour
// (growing in, flying to its slot); until then it keeps a record of what the board asked of it,
// so that the board's side of the bargain can be checked.
#include "engine/core/Component.h"

class BlockItem : public engine::ComponentT<BlockItem> {
public:
    // Called on the copy placed inside a block.
    void InBlockSetup() { ++InBlockSetupCalls; }

    int InBlockSetupCalls = 0;
};
