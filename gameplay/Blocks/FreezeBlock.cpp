/*
 * Keeps the body kinematic from creation until UnFreeze, and at Init scales the edge radius alone.
 */
#include "gameplay/Blocks/FreezeBlock.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "gameplay/BoardCells.h"

void FreezeBlock::OnCreate() {
    BlockBase::OnCreate();
    Freeze = true;
    if (_rigidbody) _rigidbody->SetKinematic(true);
}

void FreezeBlock::Init(GridPosition) {
    // A collider of another shape, or none, is left as it is.
    if (auto* box = dynamic_cast<engine::BoxCollider2D*>(_collider.Get())) box->SetEdgeRadius(box->EdgeRadius() * BoardCells::ActiveScale());
}

void FreezeBlock::UnFreeze() {
    Freeze = false;
    if (_rigidbody) _rigidbody->SetKinematic(false);
}
