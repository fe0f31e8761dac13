// The browser build's navigation world: Recast/Detour cannot be built for the page (its source is
// missing from the mirror the web build fetches from), so every bake says so once and every query
// fails the way it does on a desktop before the first bake. The game's levels never navigate; only
// the navigation demo does, and it reports the failed bake instead of walking.
#include <vector>

#include "engine/nav/internal/NavWorld.h"

namespace engine::nav_detail {

struct NavWorld::Detour {};

NavWorld& NavWorld::Get() {
    static NavWorld world;
    return world;
}

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

bool NavWorld::Built() const { return false; }

void NavWorld::Clear() {
    owner_ = nullptr;
    dirty_ = false;
}

int NavWorld::Build(const BuildInput&, const NavMeshBuildSettings& settings, std::string&, std::string& error,
                    const void*) {
    settings_ = settings;
    error = "navigation is not part of the browser build";
    return -1;
}

unsigned NavWorld::AddObstacle(const Vec3&, float, float) { return 0; }
void NavWorld::RemoveObstacle(unsigned) {}
void NavWorld::Register(NavMeshObstacle* obstacle) { obstacles_.push_back(obstacle); }
void NavWorld::Unregister(NavMeshObstacle* obstacle) { std::erase(obstacles_, obstacle); }
void NavWorld::Flush() {}

bool NavWorld::SamplePosition(const Vec3&, float, int, NavMeshHit& hit) {
    hit = NavMeshHit{};
    return false;
}

bool NavWorld::CalculatePath(const Vec3&, const Vec3&, int, NavMeshPath& path) {
    path.ClearCorners();
    path.status = NavMeshPathStatus::PathInvalid;
    return false;
}

}  // namespace engine::nav_detail
