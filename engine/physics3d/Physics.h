#pragma once
// 3D physics queries and world settings. Casts see the colliders of shown objects whose collider
// component is enabled, on the layers of a mask (bit n stands for layer n). A collider that holds
// the ray's origin is not hit. Before answering, a cast brings every body and collider up to
// date with transforms moved since the last physics step.
//
// This folder: Physics (casts, settings) is the public face; Rigidbody and the colliders are the
// components; internal/Physics3DWorld is the Bullet world behind them, the only file that
// includes Bullet's headers. Transforms reach the world as in 2D: observed, queued, synced once.
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    engine::Collider* Collider = nullptr;
    engine::Rigidbody* Rigidbody = nullptr;  // the collider's body; null for one standing alone
    Vec3 Point{0, 0, 0};
    Vec3 Normal{0, 0, 0};
    float Distance = 0;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = -1;
    // Casts longer than this are cut to it (an infinite distance means "as far as it goes").
    static constexpr float MaxRayDistance = 1.0e6f;

    // The nearest collider along the ray within maxDistance; false when there is none. The
    // ray's direction need not be unit length. A zero or non-finite ray is refused (logged).
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
    // Bodies on layers a and b pass through each other (or meet again with ignore false).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Pushes moved transforms into bodies and colliders now (casts and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace engine
