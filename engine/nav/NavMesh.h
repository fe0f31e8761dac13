#pragma once
// The navigation mesh: where agents of the build settings' size can stand and walk, built by a
// NavMeshSurface from the 3D colliders on chosen layers, with holes cut by NavMeshObstacles.
// Queries answer on the mesh as it is after every obstacle change made so far. Without a built
// mesh every query fails as a point off the mesh does: nothing pretends to have found a way.
//
// This folder: NavMesh (queries, areas, build settings) and the two components NavMeshSurface
// and NavMeshObstacle are the public face; internal/NavWorld is the Recast/Detour mesh with its
// tile cache behind them, the only place that includes the library's headers.
#include <string_view>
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

struct NavMeshHit {
    Vec3 position{0, 0, 0};
    float distance = 0;
    int mask = 0;  // the area bit of the polygon found
    bool hit = false;
};

// The size of the agents a mesh is built for, and how finely it is built.
struct NavMeshBuildSettings {
    int agentTypeID = 0;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentSlope = 45.0f;  // degrees
    float agentClimb = 0.4f;
    // The voxel edge; a third of the radius keeps the mesh's edges within a third of the radius
    // of where the geometry puts them.
    float voxelSize = 0.5f / 3.0f;
    int tileSize = 48;  // voxels along a tile's edge
};

class NavMesh {
public:
    // Every area bit set.
    static constexpr int AllAreas = -1;
    // The built-in areas: "Walkable" 0, "Not Walkable" 1, "Jump" 2. Areas are bits 0 to 15 of a
    // mask; "Not Walkable" geometry cuts the mesh instead of adding to it.
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int MaxAreas = 16;

    // The index of a named area, or -1 for a name no area has.
    static int GetAreaFromName(std::string_view name);

    // The settings of agent type 0 (the only one): a type index other than 0 gets them too.
    static NavMeshBuildSettings GetSettingsByIndex(int index);
    static int GetSettingsCount() { return 1; }

    // The mesh point nearest to `source` within `maxDistance` over the areas of `areaMask`.
    // False (hit cleared) when there is none, no mesh, or a value is not a number.
    static bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask);

    // Computes a path from `from` to `to` over the areas of `areaMask` into `path`, replacing what
    // it held. Both points must lie on the mesh (within about an agent radius across and an agent
    // height up or down). An end that cannot be reached gives a partial path to the reachable
    // point nearest to it. Returns whether a path was found.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);

    // Whether a mesh is built (it may be empty: a build that found no geometry).
    static bool HasMesh();
    // Forgets the mesh and every obstacle's hole: part of resetting the engine.
    static void Reset();
};

}  // namespace engine
