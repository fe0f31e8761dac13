#pragma once
// An obstacle that cuts its footprint out of the navigation mesh while it is enabled on a shown
// object, and follows its object when it moves (at once with carveOnlyStationary false, else once
// it stands still). The footprint is an upright cylinder for both shapes, a box's one around it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav_detail {
class NavWorld;
}

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle : public ComponentT<NavMeshObstacle> {
public:
    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle& other);
    ~NavMeshObstacle() override;

    NavMeshObstacleShape shape = NavMeshObstacleShape::Capsule;
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    bool carving = false;
    bool carveOnlyStationary = true;
    // How far the object moves before the hole follows, and how long it must stand still when
    // carving only while stationary.
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    // Whether the obstacle's hole is in the mesh now.
    bool IsCarved() const { return carved_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    friend class nav_detail::NavWorld;
    // The navigation world's call when its mesh is rebuilt or cleared: the old hole went with it.
    void Recarve();
    void Carve();
    void Uncarve();
    Vec3 FootCenter() const;

    // Engine side, never copied.
    unsigned ref_ = 0;
    bool carved_ = false;
    bool registered_ = false;
    Vec3 carvedAt_{0, 0, 0};
    Vec3 lastSeen_{0, 0, 0};
    float stillFor_ = 0;
};

}  // namespace engine
