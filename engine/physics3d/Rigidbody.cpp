/*
 * Keeps a Bullet body and its object's transform in agreement, in both directions. The body is
 * made on demand, entered into Bullet's world on enable and taken out on disable, and survives
 * being hidden with its velocities. For each step the world calls PushPose for moved transforms,
 * then BeforeStep, steps Bullet, and calls PullPose. The synced pose is what both sides last
 * agreed on, so a difference from it shows that something moved. Shape, mass and kinematic changes
 * all go through UpdateMass, which needs body_ and shape_ to exist together.
 */
#include "engine/physics3d/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/internal/Physics3DWorld.h"

namespace engine {

namespace {
constexpr const char* kName = "Rigidbody";
}  // namespace

Rigidbody::Rigidbody(const Rigidbody& o)
    : ComponentT(o),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_) {}

// Does nothing if OnDestroy has already run, since body_ is then null.
Rigidbody::~Rigidbody() { DestroyBody(false); }

bool Rigidbody::Accept(const char* what, bool ok, const Vec3& value) const {
    return physics::Accept(&Object(), kName, what, value, ok, physics::kFiniteExpected);
}
bool Rigidbody::Accept(const char* what, bool ok, float value) const {
    return physics::Accept(&Object(), kName, what, value, ok, "a finite value within 1e6 of the right sign");
}

// Returns null for templates and components being destroyed, so callers must check. The new body
// is not in the world yet; AddToWorld does that.
btRigidBody* Rigidbody::EnsureBody() {
    if (body_) return body_;
    if (Object().IsTemplate() || IsDestroying()) return nullptr;
    if (!world_) world_ = &World::Get().GetSystem<Physics3DWorld>();
    shape_ = new btCompoundShape();
    btRigidBody::btRigidBodyConstructionInfo info(kinematic_ ? 0.0f : mass_, nullptr, world_->EmptyShape());
    body_ = new btRigidBody(info);
    body_->setUserPointer(&Object());
    Vec3 p;
    Quat q;
    GetTransform().GetPositionAndRotation(p, q);
    if (physics::InRange(p) && physics::Finite(q)) {
        body_->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    } else {
        physics::Refuse(&Object(), kName,
                        "transform position " + physics::Describe(p) +
                            " refused: expected finite values within +-1e6; the body starts at the origin");
        badPoseReported_ = true;
    }
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    // Recorded even when the pose was refused, so PushPose leaves the body at the origin until the
    // transform differs from this finite pose.
    syncedPosition_ = p;
    syncedRotation_ = q;
    if (kinematic_) {
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setActivationState(DISABLE_DEACTIVATION);
    }
    // Velocities set before the body existed were held in these fields.
    body_->setLinearVelocity(ToBt(velocity_));
    body_->setAngularVelocity(ToBt(angularVelocity_));
    UpdateMass();
    return body_;
}

void Rigidbody::DestroyBody(bool reattach) {
    if (!body_) return;
    RemoveFromWorld();
    if (world_) world_->Remove(this);
    std::vector<Collider*> colliders;
    // The list is emptied first, so a Detach coming from BodyDestroyed finds nothing to remove.
    colliders.swap(colliders_);
    for (Collider* c : colliders) c->BodyDestroyed();
    delete body_;
    delete shape_;  // the children belong to their colliders
    body_ = nullptr;
    shape_ = nullptr;
    // Comes last: with body_ null, a collider attaching anew cannot land on the freed body.
    if (reattach)
        for (Collider* c : colliders)
            if (c->index_ >= 0) c->Attach();
}

void Rigidbody::AddToWorld() {
    if (inWorld_ || !body_) return;
    world_->Bullet().addRigidBody(body_);
    world_->BodyEntered();
    inWorld_ = true;
    // Bullet gives world gravity to a body being added unless its flag forbids it, so the body's
    // own choice is applied after that.
    ApplyGravity();
}

void Rigidbody::RemoveFromWorld() {
    if (!inWorld_) return;
    world_->Bullet().removeRigidBody(body_);
    world_->BodyLeft();
    inWorld_ = false;
}

// The flag matters as much as the zero vector: without it Bullet would hand the body world gravity
// again when the world's gravity is set.
void Rigidbody::ApplyGravity() {
    if (!body_) return;
    if (useGravity_) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_->Bullet().getGravity());
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::UpdateMass() {
    if (!body_) return;
    const bool wasIn = inWorld_;
    // Bullet wants a body out of the world while its shape changes.
    btCollisionShape* want = shape_->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(shape_)
                                                              : world_->EmptyShape();
    if (body_->getCollisionShape() != want) {
        RemoveFromWorld();
        body_->setCollisionShape(want);
    }
    if (kinematic_) {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (shape_->getNumChildShapes() > 0) {
            // Bullet estimates a compound's inertia from its bounding box, and removing a child by
            // index leaves that box stale.
            shape_->recalculateLocalAabb();
            shape_->calculateLocalInertia(mass_, inertia);
        } else {
            // A solid ball has 0.4 * m * r * r, so 0.1 * m here; mass 2 gives 0.2 per axis. Zero
            // inertia would make Bullet ignore torque.
            inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a ball of radius 0.5
        }
        body_->setMassProps(mass_, inertia);
    }
    body_->updateInertiaTensor();
    // Returns at once when the shape stayed the same and the body never left.
    if (wasIn) AddToWorld();
}

void Rigidbody::Attach(Collider* c) {
    if (!body_ || std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    Vec3 p;
    Quat q;
    c->LocalFrame(p, q);
    shape_->addChildShape(btTransform(ToBt(q), ToBt(p)), c->shape_);
    colliders_.push_back(c);
    UpdateMass();
}

void Rigidbody::Detach(Collider* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it == colliders_.end() || !body_) return;
    // The index serves both lists, so they must stay in step: removing A from A, B, C leaves C, B
    // in each.
    const int i = static_cast<int>(it - colliders_.begin());
    // Bullet moves its last child into the gap; the list follows suit.
    shape_->removeChildShapeByIndex(i);
    *it = colliders_.back();
    colliders_.pop_back();
    UpdateMass();
}

void Rigidbody::OnEnable() {
    if (!EnsureBody()) return;
    world_->Add(this);
    // Catches up with moves made while the body was disabled, before Bullet sees it.
    PushPose();
    AddToWorld();
    body_->activate(true);
    std::vector<Collider*> colliders;
    Object().GetComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders)
        if (c->index_ >= 0 && c->attached_ != this && c->GetComponentInParent<Rigidbody>() == this) {
            c->Detach();
            c->Attach();
        }
}

void Rigidbody::OnDisable() {
    if (!body_) return;
    velocity_ = Velocity();
    angularVelocity_ = AngularVelocity();
    RemoveFromWorld();
    world_->Remove(this);
}

void Rigidbody::OnDestroy() { DestroyBody(true); }

void Rigidbody::OnTransformChanged() {
    // The guard keeps PullPose's own write from being queued as a move by code.
    if (!pulling_ && world_) world_->MarkChanged(this);
}

void Rigidbody::PushPose() {
    Vec3 p;
    Quat q;
    GetTransform().GetPositionAndRotation(p, q);
    if (p == syncedPosition_ && q == syncedRotation_) return;
    if (!physics::AcceptPose(&Object(), kName, p, q, badPoseReported_)) return;
    syncedPosition_ = p;
    syncedRotation_ = q;
    const btTransform xf(ToBt(glm::normalize(q)), ToBt(p));
    // A transform moved by code puts the body there. Both poses go, or Bullet would read a
    // kinematic body's jump as a velocity and keep it when the body turns dynamic.
    body_->setWorldTransform(xf);
    body_->setInterpolationWorldTransform(xf);
    if (!kinematic_) body_->activate(true);
    // The world does not refresh every box each step, and a cast may come before the next one.
    if (inWorld_) world_->Bullet().updateSingleAabb(body_);
}

void Rigidbody::BeforeStep(float dt) {
    if (!inWorld_) return;
    if (kinematic_) {
        pendingChange_ = Vec3(0);
        return;
    }
    if (pendingChange_ != Vec3(0)) {
        body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(pendingChange_));
        pendingChange_ = Vec3(0);
        body_->activate(true);
    }
    btVector3 w = body_->getAngularVelocity();
    const btScalar spin = w.length();
    // A spin of 14 with a limit of 7 is halved, keeping its axis. The limit is never negative, so
    // spin is above zero in the division.
    if (spin > maxAngularVelocity_) body_->setAngularVelocity(w * (maxAngularVelocity_ / spin));
    // Bullet damps by (1 - d)^dt; this d gives a slowdown of 1 / (1 + dt * drag) per step, the
    // drag law the items' flight curves were tuned with.
    auto damping = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt); };
    // With dt 0.02 and drag 1, d is about 0.628, and Bullet's (1 - d)^0.02 gives 1 / 1.02. As d
    // depends on dt, it is set anew before each step.
    body_->setDamping(damping(drag_), damping(angularDrag_));
}

bool Rigidbody::PullPose() {
    if (!inWorld_ || kinematic_ || !body_->isActive()) return false;
    const btTransform& xf = body_->getWorldTransform();
    const Vec3 p = FromBt(xf.getOrigin());
    const Quat q = FromBt(xf.getRotation());
    if (p == syncedPosition_ && q == syncedRotation_) return false;
    Transform& t = GetTransform();
    pulling_ = true;
    t.SetPositionAndRotation(p, q);
    pulling_ = false;
    if (!t.Parent()) {
        syncedPosition_ = p;
        syncedRotation_ = q;
    } else {
        // Going through a parent's frame can round the pose. What the transform now reports is
        // stored, or the next PushPose could take the rounding for a move.
        t.GetPositionAndRotation(syncedPosition_, syncedRotation_);
    }
    return true;
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (!body_) return;
    const bool wasIn = inWorld_;
    // Bullet picks a body's collision group when it is added, by whether it is kinematic, so the
    // body must leave and re-enter.
    RemoveFromWorld();
    if (kinematic) {
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The plain setter cannot leave DISABLE_DEACTIVATION; only the forced one can.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
    }
    UpdateMass();
    if (wasIn) AddToWorld();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (body_ && inWorld_) {
        ApplyGravity();
        body_->activate(true);
    }
}

Vec3 Rigidbody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Accept("velocity", physics::InRange(v), v)) return;
    velocity_ = v;
    if (!body_) return;
    body_->setLinearVelocity(ToBt(v));
    if (v != Vec3(0)) body_->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Accept("angular velocity", physics::InRange(w), w)) return;
    Vec3 held = w;
    const float spin = glm::length(w);
    if (spin > maxAngularVelocity_) held *= maxAngularVelocity_ / spin;
    angularVelocity_ = held;
    if (!body_) return;
    body_->setAngularVelocity(ToBt(held));
    if (held != Vec3(0)) body_->activate(true);
}

void Rigidbody::AddVelocityChange(const Vec3& change) {
    if (!Accept("velocity change", physics::InRange(change), change)) return;
    const Vec3 sum = pendingChange_ + change;
    // Changes add up until the next step, so the sum is checked too: 8e5 twice on one axis is
    // refused the second time, and the first stays pending.
    if (!Accept("velocity change", physics::InRange(sum), sum)) return;
    pendingChange_ = sum;
}

void Rigidbody::SetMass(float m) {
    if (!Accept("mass", physics::InRange(m) && m > 0.0f, m)) return;
    mass_ = m;
    UpdateMass();
}

void Rigidbody::SetDrag(float d) {
    if (!Accept("drag", physics::InRange(d) && d >= 0.0f, d)) return;
    drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
    if (!Accept("angular drag", physics::InRange(d) && d >= 0.0f, d)) return;
    angularDrag_ = d;
}

// A lower limit reaches a spinning body at its next step in the world; zero stops the spin.
void Rigidbody::SetMaxAngularVelocity(float limit) {
    if (!Accept("max angular velocity", physics::InRange(limit) && limit >= 0.0f, limit)) return;
    maxAngularVelocity_ = limit;
}

bool Rigidbody::IsSleeping() const { return body_ && inWorld_ && !body_->isActive(); }

}  // namespace engine
