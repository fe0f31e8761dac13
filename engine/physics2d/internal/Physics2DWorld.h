#pragma once
// The process's 2D physics world over Box2D: one engine::System, created on first use by a
// component (World::Get().GetSystem<Physics2DWorld>()). Engine-internal: game code goes through
// the components and Physics2D. The frame loop calls Simulate once per physics step after the
// components' physics steps, then AfterSimulate, where contact news is delivered (never from
// inside Box2D's callbacks, where bodies must not change).
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TrackedList.h"
#include "engine/core/WakeList.h"
#include "engine/core/World.h"
#include "engine/physics2d/Physics2D.h"

namespace engine {

class Collider2D;
struct RoundedBox2D;
class DistanceJoint2D;
class Rigidbody2D;

class Physics2DWorld final : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // The skin Box2D keeps around every shape, on top of a collider's edge radius. Queries see
    // the shapes without it.
    static constexpr float kContactOffset = 0.01f;

    Physics2DWorld();
    ~Physics2DWorld() override;

    int Order() const override { return 0; }
    void Simulate(float dt) override;
    void AfterSimulate() override;

    b2World& Box2D() { return *world_; }
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    // Pushes moved transforms into bodies and colliders; cheap when no transform has changed.
    void SyncTransforms();

    void RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                    std::vector<RaycastHit2D>& results);
    bool RaycastEach(Vec2 origin, Vec2 direction, float distance, int layerMask, Physics2D::RaycastVisitor visit,
                     void* context);
    // A collider's shape in its body's frame, as the queries test it.
    static const RoundedBox2D& ShapeOf(const Collider2D& collider);
    void OverlapBoxAll(Vec2 point, Vec2 size, float angle, int layerMask,
                       std::vector<Collider2D*>& results);

    // A static body at the origin for joints that hold on to the world.
    b2Body* Ground();

    // Bookkeeping of live components.
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    // Their transforms changed: caught up with at the next sync.
    void MarkChanged(Rigidbody2D* body);
    void MarkChanged(Collider2D* collider);
    // What queries see changed (see Physics2D::QueryEpoch): a pose written into Box2D, a
    // fixture built, reshaped or taken away, a body switched on or off.
    void Touch() {
        ++epoch_;
        querySleepers_.WakeAll();
    }
    // Woken at the next Touch, or at a transform change that the next sync may make one.
    void SleepUntilQueriesChange(Component& sleeper) { querySleepers_.Add(sleeper); }
    unsigned long long Epoch() const { return epoch_; }

private:
    struct Listener;
    struct PendingContact {
        Ref<Collider2D> a, b;
        Vec2 point{0, 0};
        Vec2 normal{0, 0};  // from a towards b
        Vec2 velocityA{0, 0}, velocityB{0, 0};
    };
    void Deliver(Collider2D* self, Collider2D* other, const PendingContact& c, bool sideA);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    TrackedList<Rigidbody2D> bodies_;
    TrackedList<Collider2D> colliders_;
    std::vector<PendingContact> contacts_;
    std::vector<PendingContact> delivering_;
    unsigned long long epoch_ = 0;
    WakeList querySleepers_;
    // The epoch as the last step left it: a change since then (a pose written, a body woken
    // where it overlaps another) may play out in the next step.
    unsigned long long epochAfterStep_ = ~0ull;
};

}  // namespace engine
