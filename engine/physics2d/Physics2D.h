#pragma once
// 2D physics queries and world settings. The board lies in the plane z = 0; queries see the
// colliders of shown objects whose collider component is enabled, on the layers of a mask
// (bit n stands for layer n). Before answering, a query brings every body and collider up to
// date with transforms moved since the last physics step.
//
// This folder: Physics2D (queries, settings) is the public face; Rigidbody2D, BoxCollider2D and
// DistanceJoint2D are the components; internal/Physics2DWorld is the Box2D world behind them, the
// only file that includes Box2D's header. Bodies and colliders observe their transforms and are
// caught up with in one sync before each step and each query; write-backs after the step do not
// echo into the body that made them.
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* Collider = nullptr;
    Rigidbody2D* Rigidbody = nullptr;  // the collider's body; null for a collider standing alone
    Vec2 Point{0, 0};
    Vec2 Normal{0, 0};   // the surface normal at the hit; minus the direction for a start inside
    float Distance = 0;  // from the ray's origin
    float Fraction = 0;  // Distance over the length of the ray
};

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = -1;
    // Rays longer than this are cut to it (an infinite distance means "as far as it goes").
    static constexpr float MaxRayDistance = 1.0e6f;

    // Every collider the ray meets, nearest first. A collider that contains the origin is
    // reported at distance 0 with the origin as point. The direction need not be unit length.
    // A ray of zero length, or with NaN or infinite components, is refused (logged, no hits).
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                                float distance = std::numeric_limits<float>::infinity(),
                                                int layerMask = DefaultRaycastLayers);
    // The same into a caller's buffer (cleared first), for loops that cast many rays.
    static void RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& results);
    // The hits RaycastAll would report, handed to `visit` one by one in no particular order
    // until it answers false. Returns false when a visit stopped the cast. For questions whose
    // answer does not depend on the order ("is anything else on this ray?") it spares collecting
    // and sorting every hit, and stops at the first one that settles it.
    template <class F>
    static bool RaycastEach(Vec2 origin, Vec2 direction, float distance, int layerMask, F&& visit) {
        using V = std::remove_reference_t<F>;
        return RaycastEach(origin, direction, distance, layerMask,
                           [](void* v, const RaycastHit2D& hit) { return static_cast<bool>((*static_cast<V*>(v))(hit)); },
                           const_cast<void*>(static_cast<const void*>(&visit)));
    }
    using RaycastVisitor = bool (*)(void* context, const RaycastHit2D& hit);
    static bool RaycastEach(Vec2 origin, Vec2 direction, float distance, int layerMask, RaycastVisitor visit,
                            void* context);

    // Every collider overlapping the box of full size `size` centred at `point`, turned by
    // `angle` degrees. Negative or non-finite sizes are refused (logged, nothing found).
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle = 0,
                                                  int layerMask = DefaultRaycastLayers);
    static void OverlapBoxAll(Vec2 point, Vec2 size, float angle, int layerMask,
                              std::vector<Collider2D*>& results);

    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
    // Pushes moved transforms into their bodies now (queries and steps do it by themselves).
    static void SyncTransforms();
    // Moves on whenever what a query sees may have changed since it was last read: a body or
    // collider moved, added, removed, shown, hidden or reshaped, a step that moved a body (or
    // came after any such change, or woke a body), an object's layer. It catches up with moved transforms first, as a query does.
    // Two equal readings mean every query between them answers alike, so a question asked of
    // a board that stands still can keep its last answer.
    static unsigned long long QueryEpoch();
    // `sleeper` is woken at the next change that moves QueryEpoch on, or may (a transform moved
    // under a body or collider), so that what asked a question of a still world can sleep.
    static void SleepUntilQueriesChange(Component& sleeper);
};

}  // namespace engine
