#pragma once
// Path queries on the navigation mesh.
//
// No navigation mesh is baked yet: the Recast/Detour mesh (baking, sampling, carving obstacles)
// is still to come. Until it exists, every query behaves as it does on a scene without a baked
// mesh: the path is cleared and marked invalid, and the query reports failure. Callers already
// handle that case (an agent simply stays where it is), so nothing pretends to have found a way.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the end point
    PathPartial,   // ends at the reachable point nearest to the end point
    PathInvalid,   // no path (also the state of a path never computed)
};

struct NavMeshPath {
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() { corners.clear(); }
};

class NavMesh {
public:
    // Every area bit set.
    static constexpr int AllAreas = -1;

    // Computes a path from `from` to `to` over the areas of `areaMask` into `path`, replacing what
    // it held. Returns whether a path was found.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
};

}  // namespace engine
