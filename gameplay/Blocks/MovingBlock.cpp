/*
 * Moves a draggable obstacle through its body's velocity while held and through its position while
 * it slides home. StartDrag makes the body dynamic, Drag steers it, and the physics step decides
 * whether it has left its cell. EndDrag reads that decision from _onDefaultPosition and either
 * lets the block settle or removes it.
 */
#include "gameplay/Blocks/MovingBlock.h"

#include <algorithm>

#include "core/Services/Services.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/time/Time.h"
#include "gameplay/BoardCells.h"
#include "gameplay/MergeParticles.h"

using engine::Vec2;
using engine::Vec3;

void MovingBlock::OnCreate() {
    BlockBase::OnCreate();
    if (_rigidbody) _rigidbody->SetGravityScale(0);
}

void MovingBlock::SetKinematic(bool kinematic) {
    if (_rigidbody) _rigidbody->SetKinematic(kinematic);
}

void MovingBlock::Init(GridPosition gridPosition) {
    BlockBase::Init(gridPosition);
    // Before this the home point is still the origin, and the physics step would pull the block
    // there.
    _inited = true;
}

void MovingBlock::StartDrag(Vec2 position, bool overideByConnected) {
    if (IsDrag) return;
    BlockBase::StartDrag(position, overideByConnected);
    SetKinematic(false);
    const Vec3 grab = GetTransform().Rotation() * Vec3(position - Position(), 0);
    _dragConnectPosition = {grab.x, grab.y};
    if (BoardCells* cells = BoardCells::Active()) cells->SetPositionIsFree(CurrentGridPosition);
}

void MovingBlock::Drag(Vec2 position, Vec2& connectPoint) {
    const engine::Transform& t = GetTransform();
    const Vec3 grab = t.Position() + t.Rotation() * Vec3(_dragConnectPosition, 0);
    connectPoint = {grab.x, grab.y};
    Vec2 step = position - Position();
    const float length = glm::length(step);
    // A finger that jumps is followed at most one world unit per step.
    if (length > 1.0f) step = step / length;
    // The speed that covers the step in one physics step: at 0.02 s, a finger 0.4 away gives 20
    // units per second, and one 3 away is cut to 1 and gives 50.
    if (_rigidbody) _rigidbody->SetVelocity(step / engine::Time::FixedDeltaTime());
}

void MovingBlock::EndDrag(bool overideByConnected) {
    if (!IsDrag) return;
    BlockBase::EndDrag(overideByConnected);
    // The flag dates from the last physics step; the distance is not measured again at release.
    if (_onDefaultPosition) {
        // Never farther than a cell from home: the physics step slides it back.
        SetKinematic(true);
        if (_rigidbody) _rigidbody->SetVelocity({0, 0});
        return;
    }
    // Taken off the board. Its cell stays free, so a matching block may later park there.
    if (BoardCells::Active()) MergeParticles::Spawn(*this, {0, 0, 0}, BoardCells::ActiveScale());
    if (IFeedbackService* feedback = Services::Feedback()) feedback->Haptic(FeedbackHapticTypes::MediumImpact);
    Object().SetActive(false);
}

void MovingBlock::OnPhysicsStep() {
    if (!_inited || !_onDefaultPosition || !_rigidbody) return;
    const float s = BoardCells::ActiveScale();
    // Tested before the drag check, so that leaving is noticed while the block is held. It is
    // final: the flag is not raised again, even if the block is dragged back.
    if (glm::distance(Vec3(Position(), 0), _worldPosition) > s) {
        _onDefaultPosition = false;
        SetKinematic(false);
    }
    if (IsDrag) return;
    _rigidbody->SetAngularVelocity(0);
    const Vec2 p = _rigidbody->Position();
    const float dt = engine::Time::FixedDeltaTime();
    // At 0.02 s this covers half the remaining way each step, 0.8 to 0.4 to 0.2; the cap prevents
    // overshooting when a step is longer than 0.04 s.
    _rigidbody->SetPosition(p + (Vec2(_worldPosition) - p) * std::min(1.0f, 25.0f * dt));
}

void MovingBlock::OnContactBegin2D(const engine::Contact2D&) {
    if (!IsDrag) return;
    if (IFeedbackService* feedback = Services::Feedback()) feedback->HapticLimited(FeedbackHapticTypes::LightImpact);
}
