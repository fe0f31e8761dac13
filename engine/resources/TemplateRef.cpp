/*
 * Resolves a stored name through World on each call, caching no pointer.
 */
#include "engine/resources/TemplateRef.h"

#include "engine/core/World.h"

namespace engine {

SceneObject* TemplateRef::Get() const {
    if (name.empty()) return nullptr;
    return World::Get().FindTemplate(name);
}

}  // namespace engine
