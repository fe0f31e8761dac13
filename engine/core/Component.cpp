#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetLateUpdateAsleep(bool asleep) {
    if (registryIndex_ >= 0) World::Get().SetAsleep(static_cast<size_t>(registryIndex_), 2, asleep);
}


bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || destroying_) return;
    World& w = World::Get();
    if (enabled) {
        if (object_->IsActiveInHierarchy() && !w.Building()) w.EnsureLive(this);
    } else {
        w.EnsureNotLive(this);
    }
}

}  // namespace engine
