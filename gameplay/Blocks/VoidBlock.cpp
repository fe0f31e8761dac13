#include "gameplay/Blocks/VoidBlock.h"

#include "engine/core/SceneObject.h"
#include "gameplay/GameSequence.h"

void VoidBlock::Init(GridPosition gridPosition) {
    BlockBase::Init(gridPosition);
    Object().SetActive(false);
    if (::GameSequence* sequence = GameSequence()) sequence->SetPositionIsFree(gridPosition);
}
