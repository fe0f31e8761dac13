/*
 * Holds a block kinematic while something below supports it. Init gathers the supports by world
 * position, OnUpdate drops those that no longer hold, and UnFreeze hands the body to the physics
 * and frees the cell once the list is empty. The blocks must stand in their final places before
 * Init runs, as it looks only once.
 */
#include "gameplay/Blocks/DeathBlock.h"

#include "engine/core/SceneObject.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "gameplay/Block.h"
#include "gameplay/Blocks/MovingBlock.h"
#include "gameplay/BoardCells.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

namespace ext = Tarvo::Utils::ExtensionMethods;

void DeathBlock::OnCreate() {
    BlockBase::OnCreate();
    Freeze = true;
    if (_rigidbody) _rigidbody->SetKinematic(true);
}

void DeathBlock::RemapRefs(engine::RefRemapper& r) {
    BlockBase::RemapRefs(r);
    r(_bottomBlocks);
}

void DeathBlock::Init(const std::vector<engine::Ref<BlockBase>>& allBlocks, GridPosition gridPosition) {
    BlockBase::Init(gridPosition);
    const float s = BoardCells::ActiveScale();
    const engine::Vec2 p = Position();
    for (const engine::Ref<BlockBase>& ref : allBlocks) {
        BlockBase* b = ref.Get();
        if (!b) continue;
        const engine::Vec2 q = b->Position();
        // At scale 0.5 a block counts when it is less than 0.05 aside and less than 0.55 lower:
        // the next cell at 0.5 does, the one after at 1.0 does not.
        const float below = p.y - q.y;
        // The cell directly below: same column, lower by about one cell. Itself never qualifies.
        if (ext::Abs(p.x - q.x) < 0.1f * s && below > 0 && below < 1.1f * s) _bottomBlocks.emplace_back(b);
    }
}

bool DeathBlock::Supports(const BlockBase& block) {
    if (const auto* matching = dynamic_cast<const Block*>(&block))
        return matching->LinkedToGrid() && matching->CurrentGridPosition == matching->StartGridPosition;
    if (const auto* death = dynamic_cast<const DeathBlock*>(&block)) return death->Freeze;
    if (const auto* moving = dynamic_cast<const MovingBlock*>(&block))
        return moving->LinkedToGrid() && moving->Object().IsActiveInHierarchy();
    // Other kinds, a hidden VoidBlock included, hold for as long as they exist.
    return true;
}

void DeathBlock::OnUpdate() {
    if (!Freeze) return;
    // At most one block is dropped per frame.
    for (auto it = _bottomBlocks.begin(); it != _bottomBlocks.end(); ++it) {
        const BlockBase* below = it->Get();
        if (below && Supports(*below)) continue;
        // Erasing invalidates the iterator, so the loop must end here.
        _bottomBlocks.erase(it);
        break;
    }
    if (_bottomBlocks.empty()) UnFreeze();
}

void DeathBlock::UnFreeze() {
    Freeze = false;
    if (_rigidbody) _rigidbody->SetKinematic(false);
    if (BoardCells* cells = BoardCells::Active()) cells->SetPositionIsFree(CurrentGridPosition);
}
