/*
 * Hides the block after the base initialisation, then marks its cell free for parking.
 */
#include "gameplay/Blocks/VoidBlock.h"

#include "engine/core/SceneObject.h"
#include "gameplay/BoardCells.h"

void VoidBlock::Init(GridPosition gridPosition) {
    BlockBase::Init(gridPosition);
    Object().SetActive(false);
    if (BoardCells* cells = BoardCells::Active()) cells->SetPositionIsFree(gridPosition);
}
