/*
 * Passes a component's sleep, wake and empty-step reports to the world's step table, and turns
 * enabling and disabling into going live or not. A frame step left at its default reports itself,
 * and the table then skips the component in that step. SetEnabled stores and announces the flag
 * before the world acts on it.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetLateUpdateAsleep(bool asleep) {
    World::Get().steps_.SetAsleep(this, FrameStep::LateUpdate, asleep);
}

void Component::SetStepAsleep(FrameStep step, bool asleep) { World::Get().steps_.SetAsleep(this, step, asleep); }

void Component::WakeSteps() {
    // A world being torn down still wakes its sleepers as their sources go: no steps follow.
    if (World* world = World::IfAny(); world && stepSlot_ >= 0) world->steps_.WakeAll(this);
}

bool Component::IsAsleep(FrameStep step) const {
    const World* world = World::IfAny();
    return world && world->steps_.Asleep(this, step);
}

void Component::OnUpdate() { World::Get().steps_.ReportEmpty(this, FrameStep::Update); }
void Component::OnPhysicsStep() { World::Get().steps_.ReportEmpty(this, FrameStep::PhysicsStep); }
void Component::OnLateUpdate() { World::Get().steps_.ReportEmpty(this, FrameStep::LateUpdate); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++SceneObject::hierarchyVersion_;
    if (object_) object_->StructureChanged(this);
    if (!object_ || destroying_) return;
    World& w = World::Get();
    if (enabled) {
        // While the world is building, or the object is hidden, only the flag is recorded.
        // Disabling has no such condition.
        if (object_->IsActiveInHierarchy() && !w.Building()) w.EnsureLive(this);
    } else {
        w.EnsureNotLive(this);
    }
}

}  // namespace engine
