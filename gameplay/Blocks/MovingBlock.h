#pragma once
// An obstacle the player can drag off the board: released more than a cell from its own cell it
// is removed with the removal effect; released nearer, it slides back. It follows the finger
// directly, at most one world unit per physics step, with no magnet.
#include "engine/physics2d/Contact2D.h"
#include "gameplay/BlockBase.h"

class MovingBlock : public engine::ComponentT<MovingBlock, BlockBase>, public engine::ContactListener2D {
public:
    // The grab offset, turned by the block's rotation.
    engine::Vec2 _dragConnectPosition{0, 0};
    bool _inited = false;

    void Init(GridPosition gridPosition) override;
    void StartDrag(engine::Vec2 position, bool overideByConnected) override;
    void Drag(engine::Vec2 position, engine::Vec2& connectPoint) override;
    void EndDrag(bool overideByConnected) override;

    void OnContactBegin2D(const engine::Contact2D& contact) override;

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    void SetKinematic(bool kinematic);
};
