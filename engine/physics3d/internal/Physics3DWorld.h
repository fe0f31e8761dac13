#pragma once
// The process's 3D physics world over Bullet: one engine::System, created on first use by a
// component. Engine-internal: game code goes through the components and Physics. It steps after
// the 2D world, so colliders that ride on board blocks see the blocks' new places.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TrackedList.h"
#include "engine/core/World.h"
#include "engine/physics3d/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

class Physics3DWorld final : public System {
public:
    Physics3DWorld();
    ~Physics3DWorld() override;

    int Order() const override { return 1; }
    void Simulate(float dt) override;

    btDiscreteDynamicsWorld& Bullet() { return *world_; }
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const { return (collides_[static_cast<size_t>(a)] >> b) & 1u; }

    void SyncTransforms();
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

    // A shape for bodies without colliders: Bullet wants one, and an empty compound has no box.
    btCollisionShape* EmptyShape() { return &empty_; }

    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    // Their transforms changed: caught up with at the next sync.
    void MarkChanged(Rigidbody* body);
    void MarkChanged(Collider* collider);
    // A body went into Bullet's world or came out of it.
    void BodyEntered() { ++bodiesInBullet_; }
    void BodyLeft() { --bodiesInBullet_; }

private:
    struct LayerFilter;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<LayerFilter> filter_;
    btEmptyShape empty_;
    std::array<uint32_t, 32> collides_;
    TrackedList<Rigidbody> bodies_;
    TrackedList<Collider> colliders_;
    int bodiesInBullet_ = 0;
};

// Bullet's objects point back at the scene object they stand for (their layer decides what
// they meet), and their shapes at the collider they were made for.
inline SceneObject* OwnerOf(const btCollisionObject* o) { return static_cast<SceneObject*>(o->getUserPointer()); }
inline Collider* ColliderOf(const btCollisionShape* s) { return static_cast<Collider*>(s->getUserPointer()); }

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
