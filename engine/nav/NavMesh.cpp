#include "engine/nav/NavMesh.h"

namespace engine {

bool NavMesh::CalculatePath(const Vec3&, const Vec3&, int, NavMeshPath& path) {
    // Without a baked mesh there is nothing to walk on.
    path.ClearCorners();
    path.status = NavMeshPathStatus::PathInvalid;
    return false;
}

}  // namespace engine
