#pragma once
// What the board set-up hands a matching block: its partner, the item and bar slot the pair
// shares, its cell, and whether it is the main block of the pair.
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "gameplay/GridPosition.h"
#include "presentation/BarItem.h"

class Block;
class BlockItem;

struct BlockInitData {
    Block* ConnectedBlock = nullptr;
    const BlockItem* Item = nullptr;  // on the item template; may be empty
    ::BarItem* BarItem = nullptr;     // may be empty
    ::GridPosition GridPosition{0, 0};
    bool IsMain = false;
};
