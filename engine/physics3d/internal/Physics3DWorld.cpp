#include "engine/physics3d/internal/Physics3DWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"

namespace engine {

// Pairs whose layers were told to ignore each other never meet.
struct Physics3DWorld::LayerFilter : btOverlapFilterCallback {
    const Physics3DWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const SceneObject* a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const SceneObject* b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !a || !b || owner->LayersCollide(a->Layer(), b->Layer());
    }
};

namespace {
// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, 4 MB
// taken at start whether used or not. The flying items meet a few dozen bodies at most; a pool
// that runs out hands further ones from the heap, so a busier scene only allocates more.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}
}  // namespace

Physics3DWorld::Physics3DWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(std::make_unique<LayerFilter>()) {
    collides_.fill(0xFFFFFFFFu);
    filter_->owner = this;
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Only moving things need their boxes refreshed each step; colliders moved by code are
    // refreshed when they are moved.
    world_->setForceUpdateAllAabbs(false);
}

Physics3DWorld::~Physics3DWorld() {
    bodies_.Release();
    colliders_.Release();
    world_->getPairCache()->setOverlapFilterCallback(nullptr);
}

Vec3 Physics3DWorld::Gravity() const { return FromBt(world_->getGravity()); }

void Physics3DWorld::SetGravity(const Vec3& g) {
    if (!physics::InRange(g)) {
        log::Error("Physics: gravity " + physics::Describe(g) + " refused: expected " +
                   std::string(physics::kFiniteExpected));
        return;
    }
    world_->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_.All()) b->ApplyGravity();
}

void Physics3DWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::Error("Physics.IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " refused: expected layers from 0 to 31");
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore) collides_[static_cast<size_t>(x)] &= ~(1u << y);
        else collides_[static_cast<size_t>(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
}

void Physics3DWorld::Add(Rigidbody* b) { bodies_.Add(b); }
void Physics3DWorld::Remove(Rigidbody* b) { bodies_.Remove(b); }
void Physics3DWorld::Add(Collider* c) { colliders_.Add(c); }
void Physics3DWorld::Remove(Collider* c) { colliders_.Remove(c); }
void Physics3DWorld::MarkChanged(Rigidbody* b) { bodies_.MarkChanged(b); }
void Physics3DWorld::MarkChanged(Collider* c) { colliders_.MarkChanged(c); }

void Physics3DWorld::SyncTransforms() {
    // As in 2D: only what moved since the last sync, bodies first, then colliders.
    bodies_.TakeChanged([](Rigidbody* b) { b->PushPose(); });
    colliders_.TakeChanged([](Collider* c) {
        (void)c->GetTransform().LocalToWorld();
        c->Refresh();
    });
}

void Physics3DWorld::Simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    SyncTransforms();
    // Colliders alone have nothing to step: they never meet one another, and their boxes are
    // refreshed as code moves them (the sync above). Yet Bullet's step walks every collision
    // object several times over, and a big board's pick boxes are thousands, with every item at
    // rest in its block and out of the world: so a world without a body in it is not stepped.
    if (bodiesInBullet_ == 0) return;
    for (Rigidbody* b : bodies_.All()) b->BeforeStep(dt);
    world_->stepSimulation(dt, 0);
    for (Rigidbody* b : bodies_.All()) b->PullPose();
}

bool Physics3DWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    hit = RaycastHit{};
    const float len = glm::length(ray.direction);
    if (!physics::InRange(ray.origin) || !physics::InRange(ray.direction) || !(len > 0.0f) ||
        std::isnan(maxDistance) || !(maxDistance > 0.0f)) {
        log::Error("Physics.Raycast: ray from " + physics::Describe(ray.origin) + " along " +
                   physics::Describe(ray.direction) + " over " + physics::Describe(maxDistance) +
                   " refused: expected a finite origin, a non-zero finite direction and a positive distance");
        return false;
    }
    const float distance = std::min(maxDistance, Physics::MaxRayDistance);
    SyncTransforms();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
        int mask = 0;
        Vec3 origin{0, 0, 0};
        Collider* collider = nullptr;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
            Collider* c = nullptr;
            if (shape->isCompound()) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                const int i = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                if (i >= 0 && i < compound->getNumChildShapes()) c = ColliderOf(compound->getChildShape(i));
            } else {
                c = ColliderOf(shape);
            }
            // A collider holding the origin is not hit: a ray cast from inside an item must find what lies
            // beyond it, not the item itself.
            if (!c || !((static_cast<unsigned>(mask) >> static_cast<unsigned>(c->Layer())) & 1u) ||
                c->ContainsPoint(origin))
                return m_closestHitFraction;
            collider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    const Vec3 dir = ray.direction / len;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * distance);
    Callback cb(from, to);
    cb.mask = layerMask;
    cb.origin = ray.origin;
    // The exact cast: the default one may miss a box's face by a margin's width.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.Collider = cb.collider;
    hit.Rigidbody = cb.collider->AttachedRigidbody();
    hit.Point = FromBt(cb.m_hitPointWorld);
    hit.Normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.Distance = cb.m_closestHitFraction * distance;
    return true;
}

// The static front.

namespace {
Physics3DWorld& Get() { return World::Get().GetSystem<Physics3DWorld>(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Get().Raycast(ray, hit, maxDistance, layerMask);
}
Vec3 Physics::Gravity() { return Get().Gravity(); }
void Physics::SetGravity(const Vec3& gravity) { Get().SetGravity(gravity); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { Get().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !Get().LayersCollide(a, b);
}
void Physics::SyncTransforms() { Get().SyncTransforms(); }

}  // namespace engine
