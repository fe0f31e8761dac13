#include "engine/ui/UiChanges.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"

namespace engine {

uint64_t UiChanges::Version() {
    // A sum of counters that only grow moves on whenever any of them does.
    return touched_ + SceneObject::HierarchyVersion() + SceneObject::ComponentListVersion() +
           FontLibrary::AtlasGeneration();
}

}  // namespace engine
