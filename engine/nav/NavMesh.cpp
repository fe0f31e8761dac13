/*
 * Hands the public queries to the one NavWorld, which holds the mesh and applies waiting obstacle
 * changes before it answers a position or path query. No state is kept here.
 */
#include "engine/nav/NavMesh.h"

#include <array>
#include <string_view>

#include "engine/nav/internal/NavWorld.h"

namespace engine {

using nav_detail::NavWorld;

int NavMesh::GetAreaFromName(std::string_view name) {
    // A name's place in the table is its area index and must agree with the constants of NavMesh:
    // "Jump" gives 2, which is the mask 1 << 2 = 4. Names match exactly, case included.
    static constexpr std::array<std::string_view, 3> kNames = {"Walkable", "Not Walkable", "Jump"};
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

NavMeshBuildSettings NavMesh::GetSettingsByIndex(int) {
    // Until a build has chosen its own, the defaults: what the next build of a surface uses.
    return NavWorld::Get().Built() ? NavWorld::Get().Settings() : NavMeshBuildSettings{};
}

bool NavMesh::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    return NavWorld::Get().SamplePosition(source, maxDistance, areaMask, hit);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    return NavWorld::Get().CalculatePath(from, to, areaMask, path);
}

bool NavMesh::HasMesh() { return NavWorld::Get().Built(); }

void NavMesh::Reset() { NavWorld::Get().Clear(); }

}  // namespace engine
