/*
 * Keeps one hole in the navigation mesh in step with the obstacle's object. Enabling registers the
 * obstacle with NavWorld, the late update compares positions to decide when to cut or close the
 * hole, and NavWorld calls Recarve when the mesh under it has been replaced.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/nav/internal/NavWorld.h"
#include "engine/time/Time.h"

namespace engine {

using nav_detail::NavWorld;

// Copies the settings alone: a copied reference would let two obstacles remove the same hole.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : ComponentT<NavMeshObstacle>(other),
      shape(other.shape),
      center(other.center),
      radius(other.radius),
      height(other.height),
      carving(other.carving),
      carveOnlyStationary(other.carveOnlyStationary),
      carvingMoveThreshold(other.carvingMoveThreshold),
      carvingTimeToStationary(other.carvingTimeToStationary) {}

NavMeshObstacle::~NavMeshObstacle() {
    if (registered_) NavWorld::Get().Unregister(this);
}

Vec3 NavMeshObstacle::FootCenter() const {
    const Transform& t = Object().GetTransform();
    const Vec3 c = t.TransformPoint(center);
    // The cylinder is placed by the middle of its base, half the height below the centre.
    return {c.x, c.y - height * 0.5f, c.z};
}

void NavMeshObstacle::Carve() {
    // The old reference must be given back before `ref_` is overwritten, or its hole would stay.
    Uncarve();
    carvedAt_ = FootCenter();
    // `radius` is half a box's side, so the circle through its corners is wider: 0.5 gives about
    // 0.71.
    const float r = shape == NavMeshObstacleShape::Box ? radius * std::sqrt(2.0f) : radius;
    ref_ = NavWorld::Get().AddObstacle(carvedAt_, r, height);
    // Zero means no hole was made, for instance without a mesh; a moving carver then tries again
    // at the next late update.
    carved_ = ref_ != 0;
}

void NavMeshObstacle::Uncarve() {
    if (ref_) NavWorld::Get().RemoveObstacle(ref_);
    ref_ = 0;
    carved_ = false;
}

void NavMeshObstacle::Recarve() {
    // The old hole went with the old mesh.
    ref_ = 0;
    carved_ = false;
    if (carving && (!carveOnlyStationary || stillFor_ >= carvingTimeToStationary)) Carve();
}

void NavMeshObstacle::OnEnable() {
    NavWorld::Get().Register(this);
    registered_ = true;
    lastSeen_ = FootCenter();
    stillFor_ = 0;
    if (carving && !carveOnlyStationary) Carve();
}

void NavMeshObstacle::OnDisable() {
    Uncarve();
    NavWorld::Get().Unregister(this);
    registered_ = false;
}

void NavMeshObstacle::OnLateUpdate() {
    const Vec3 now = FootCenter();
    const float moved = glm::distance(now, lastSeen_);
    lastSeen_ = now;
    if (!carving) {
        if (carved_ || ref_) Uncarve();
        return;
    }
    if (carveOnlyStationary) {
        if (moved > 1e-4f) {
            // Any movement starts the wait anew and closes the hole meanwhile.
            stillFor_ = 0;
            if (carved_) Uncarve();
            return;
        }
        stillFor_ += Time::DeltaTime();
        if (!carved_ && stillFor_ >= carvingTimeToStationary) Carve();
        return;
    }
    // Measured from where the hole was cut, not from the last frame, so slow drift adds up to the
    // threshold.
    if (!carved_ || glm::distance(now, carvedAt_) > carvingMoveThreshold) Carve();
}

}  // namespace engine
