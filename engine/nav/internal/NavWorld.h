#pragma once
// The process's navigation mesh: a Detour mesh whose tiles are kept, compressed, in a tile cache,
// so that an obstacle's hole is cut by rebuilding only the tiles under it. The only file pair of
// the engine that includes Recast's and Detour's headers; nothing of them leaves it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {
class NavMeshObstacle;
}

namespace engine::nav_detail {

// Triangles to build from, in world space, each with its area (-1: solid, never walkable).
struct BuildInput {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<int> areas;       // one per triangle
};

class NavWorld {
public:
    static NavWorld& Get();
    ~NavWorld();

    // Replaces the mesh with one built from `input`; the number of polygons, or -1 with `error`.
    // `warning` says what was adjusted to keep the build bounded (empty when nothing was).
    int Build(const BuildInput& input, const NavMeshBuildSettings& settings, std::string& warning,
              std::string& error, const void* owner = nullptr);
    // An empty mesh: every query fails until the next build.
    void Clear();
    // Clears the mesh when `owner` built it (a surface going away takes its mesh with it).
    void ClearOwnedBy(const void* owner) {
        if (owner && owner == owner_) Clear();
    }
    bool Built() const;
    const NavMeshBuildSettings& Settings() const { return settings_; }

    // Cylinders standing on `bottom`, cut out of the mesh (the agent radius is added). 0 when
    // there is no mesh or no room for another obstacle.
    unsigned AddObstacle(const Vec3& bottom, float radius, float height);
    void RemoveObstacle(unsigned ref);
    // Obstacles re-cut their holes after every build.
    void Register(NavMeshObstacle* obstacle);
    void Unregister(NavMeshObstacle* obstacle);

    bool SamplePosition(const Vec3& source, float maxDistance, int areaMask, NavMeshHit& hit);
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);

private:
    NavWorld();
    // Brings the tiles under changed obstacles up to date (bounded: never loops for ever).
    void Flush();

    struct Detour;
    std::unique_ptr<Detour> d_;
    NavMeshBuildSettings settings_;
    std::vector<NavMeshObstacle*> obstacles_;
    bool dirty_ = false;
    const void* owner_ = nullptr;
};

}  // namespace engine::nav_detail
