/*
 * Keeps a Bullet shape in step with a component's transform, either as a child of a body found on
 * its object or above, or as a collision object of its own in the world. Enabling registers the
 * collider and builds the shape; disabling or destroying takes both back. Transform changes are
 * only marked with the world, and Refresh later decides whether Rebuild must place or scale the
 * shape again. Changes to size or centre go through ShapeChanged, which builds anew. A non-null
 * shape_ means the collider is built, and the box and sphere supply the shape, its scale rule and
 * the point test.
 */
#include "engine/physics3d/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics3d/internal/Physics3DWorld.h"
#include "engine/physics3d/Rigidbody.h"

namespace engine {

namespace {

// Bullet divides by a shape's scale when it changes again: never let it reach zero.
Vec3 Positive(const Vec3& v) { return glm::max(glm::abs(v), Vec3(1e-4f)); }

}  // namespace

// Copies the centre alone: Detach deletes the shape and the collision object, so two colliders
// sharing them would free them twice.
Collider::Collider(const Collider& o) : Component(o), center_(o.center_) {}

// Detach nulls every pointer it lets go, so running it again after OnDisable or OnDestroy finds
// nothing left to free.
Collider::~Collider() {
    Detach();
    if (world_) world_->Remove(this);
}

int Collider::Layer() const { return Object().Layer(); }

bool Collider::AcceptSize(const char* what, bool ok, const Vec3& value) const {
    return physics::Accept(&Object(), "Collider", what, value, ok, "finite values of at least 0, within 1e6");
}
bool Collider::AcceptSize(const char* what, bool ok, float value) const {
    return physics::Accept(&Object(), "Collider", what, value, ok, "a finite value of at least 0, within 1e6");
}

void Collider::SetCenter(const Vec3& c) {
    if (!physics::Accept(&Object(), "Collider", "centre", c, physics::InRange(c), physics::kFiniteExpected)) return;
    center_ = c;
    ShapeChanged();
}

void Collider::OnEnable() {
    if (!world_) world_ = &World::Get().GetSystem<Physics3DWorld>();
    // world_ must be set before Attach, which gives up without it.
    world_->Add(this);
    Attach();
}

void Collider::OnDisable() {
    Detach();
    if (world_) world_->Remove(this);
}

void Collider::OnDestroy() {
    Detach();
    if (world_) world_->Remove(this);
}

// Per axis, the size of the scale with a floor: (-2, 1, 0) becomes (2, 1, 0.0001).
Vec3 Collider::ShapeScale(const Vec3& lossyScale) const { return Positive(lossyScale); }

// Gives the shape's pose in the frame its holder needs: the body's when attached, the world's
// otherwise. With the body at x = 5, this object at x = 8 with scale 2 and a centre of x = 1, and
// no rotation, p is x = 10 and the result x = 5.
void Collider::LocalFrame(Vec3& position, Quat& rotation) const {
    const Transform& t = GetTransform();
    const Vec3 scaledCenter = center_ * t.LossyScale();
    if (attached_ && &attached_->Object() == &Object()) {
        position = scaledCenter;
        rotation = QuatIdentity();
        return;
    }
    const Vec3 p = t.Position() + t.Rotation() * scaledCenter;
    if (!attached_) {
        position = p;
        rotation = t.Rotation();
        return;
    }
    // Below the body's object: placed by its pose relative to the body.
    const Transform& bt = attached_->GetTransform();
    const Quat inv = glm::conjugate(bt.Rotation());
    position = inv * (p - bt.Position());
    rotation = inv * t.Rotation();
}

void Collider::Attach() {
    if (shape_ || Object().IsTemplate() || !world_) return;
    const Transform& t = GetTransform();
    shape_ = MakeShape();
    shape_->setUserPointer(this);
    // Refresh compares against these two, so a shape just built is not rebuilt until the matrix
    // differs from this one.
    syncedScale_ = t.LossyScale();
    syncedMatrix_ = t.LocalToWorld();
    world_->MarkChanged(this);
    shape_->setLocalScaling(ToBt(ShapeScale(syncedScale_)));
    if (Rigidbody* rb = GetComponentInParent<Rigidbody>()) {
        if (rb->EnsureBody()) {
            // Set before the body takes the collider, since LocalFrame and ChildIndex both go by
            // attached_. If EnsureBody fails it stays null, and the collider stands alone below.
            attached_ = rb;
            rb->Attach(this);
            return;
        }
    }
    Vec3 p;
    Quat q;
    LocalFrame(p, q);
    object_ = new btCollisionObject();
    object_->setCollisionShape(shape_);
    // The object points to the scene object but its shape points to this collider, so each pointer
    // must be read back as its own type.
    object_->setUserPointer(&Object());
    // A collider without a body only moves when code moves it, and Refresh updates its box
    // then; asleep, Bullet leaves it out of the boxes it refreshes every step (a board's pick
    // targets are thousands of them).
    object_->setActivationState(ISLAND_SLEEPING);
    if (physics::InRange(p) && physics::Finite(q)) {
        object_->setWorldTransform(btTransform(ToBt(glm::normalize(q)), ToBt(p)));
    } else {
        physics::Refuse(&Object(), "Collider",
                        "transform position " + physics::Describe(p) +
                            " refused: expected finite values within +-1e6; the collider stands at the origin");
    }
    // The mask is every bit but the static one, so these objects are not paired with each other.
    world_->Bullet().addCollisionObject(object_, btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// The shape goes last, because the body or the collision object refers to it until it is let go.
void Collider::Detach() {
    if (Rigidbody* rb = attached_) {
        attached_ = nullptr;
        rb->Detach(this);
    }
    if (object_) {
        world_->Bullet().removeCollisionObject(object_);
        delete object_;
        object_ = nullptr;
    }
    delete shape_;
    shape_ = nullptr;
}

// Drops the link without calling back into the body; the shape is still owned here and is freed by
// Detach.
void Collider::BodyDestroyed() { attached_ = nullptr; }

void Collider::ShapeChanged() {
    if (!shape_) return;
    Detach();
    Attach();
}

// The place in the body's list doubles as the child index in its compound shape, so the two must
// keep the same order.
int Collider::ChildIndex() const {
    if (!attached_) return -1;
    auto& list = attached_->colliders_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Collider::MovedOnBody() const {
    const int i = ChildIndex();
    if (i < 0) return false;
    Vec3 p;
    Quat q;
    LocalFrame(p, q);
    const btTransform& now = attached_->shape_->getChildTransform(i);
    // The absolute value is there because q and -q are the same turn. The dot is the cosine of
    // half the angle, so turns below about 0.16 degrees count as none.
    return glm::length(FromBt(now.getOrigin()) - p) > 1e-6f ||
           std::fabs(glm::dot(FromBt(now.getRotation()), q)) < 1.0f - 1e-6f;
}

// Scales by syncedScale_, which the caller must have updated first.
void Collider::Rebuild() {
    if (!shape_) return;
    shape_->setLocalScaling(ToBt(ShapeScale(syncedScale_)));
    Vec3 p;
    Quat q;
    LocalFrame(p, q);
    if (attached_) {
        const int i = ChildIndex();
        if (i < 0) return;
        attached_->shape_->updateChildTransform(i, btTransform(ToBt(glm::normalize(q)), ToBt(p)), true);
        attached_->UpdateMass();
    } else if (object_) {
        if (physics::InRange(p) && physics::Finite(q)) {
            object_->setWorldTransform(btTransform(ToBt(glm::normalize(q)), ToBt(p)));
        } else {
            physics::Refuse(&Object(), "Collider",
                            "transform position " + physics::Describe(p) +
                                " refused: expected finite values within +-1e6; the collider stays put");
        }
        // The object sleeps, so the step won't refresh its box. This also runs after a refused
        // position, as the scale may have changed.
        world_->Bullet().updateSingleAabb(object_);
    }
}

void Collider::OnTransformChanged() {
    // A body's write-back moves the colliders on its own object with it: nothing to redo there.
    if (attached_ && attached_->pulling_ && &attached_->Object() == &Object()) return;
    if (world_) world_->MarkChanged(this);
}

// Called only for a collider whose transform changed; most of a board's pick boxes are never
// looked at when one block moves. One look at the world matrix tells whether anything did.
void Collider::Refresh() {
    if (!shape_) return;
    const Transform& t = GetTransform();
    const Mat4& m = t.LocalToWorld();
    if (m == syncedMatrix_) return;
    syncedMatrix_ = m;
    const Vec3 scale = t.LossyScale();
    bool changed = scale != syncedScale_;
    syncedScale_ = scale;
    // A collider on its body's own object moves with the body; the others are placed: alone,
    // wherever their object went; below a body, when they moved relative to it.
    const bool ridesOnBody = attached_ && &attached_->Object() == &Object();
    // If body and child move together by 5, the matrix differs but the child's relative pose does
    // not, so nothing is rebuilt.
    if (!ridesOnBody) changed = changed || !attached_ || MovedOnBody();
    if (changed) Rebuild();
}

// Works from the live transform, not the Bullet shape, so it needs no sync. The local point is
// unrotated and taken from the centre but still in world units, hence the scale passed along.
bool Collider::ContainsPoint(const Vec3& world) const {
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 local = glm::conjugate(t.Rotation()) * (world - t.Position()) - center_ * scale;
    return ContainsLocal(local, scale);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (!AcceptSize("size", physics::InRange(size) && glm::all(glm::greaterThanEqual(size, Vec3(0))), size))
        return;
    size_ = size;
    ShapeChanged();
}

btCollisionShape* BoxCollider::MakeShape() const {
    // Bullet takes half extents; the floor keeps a size of zero from making a flat box.
    return new btBoxShape(ToBt(glm::max(size_ * 0.5f, Vec3(1e-4f))));
}

bool BoxCollider::ContainsLocal(const Vec3& p, const Vec3& scale) const {
    // No floor here: an axis of size 0 holds only points exactly on it. Size 2 at scale -3 gives a
    // half of 3, edge included.
    const Vec3 half = glm::abs(size_ * scale) * 0.5f;
    return glm::all(glm::lessThanEqual(glm::abs(p), half));
}

void SphereCollider::SetRadius(float radius) {
    if (!AcceptSize("radius", physics::InRange(radius) && radius >= 0.0f, radius)) return;
    radius_ = radius;
    ShapeChanged();
}

btCollisionShape* SphereCollider::MakeShape() const { return new btSphereShape(std::max(radius_, 1e-4f)); }

Vec3 SphereCollider::ShapeScale(const Vec3& lossyScale) const {
    const Vec3 a = glm::abs(lossyScale);
    // A sphere can't stretch, so the largest axis sets all three: (1, -3, 2) gives 3.
    return Vec3(std::max(std::max(a.x, a.y), std::max(a.z, 1e-4f)));
}

bool SphereCollider::ContainsLocal(const Vec3& p, const Vec3& scale) const {
    const Vec3 a = glm::abs(scale);
    // Same largest-axis rule as ShapeScale, so the test matches the shape under uneven scale.
    const float r = radius_ * std::max(std::max(a.x, a.y), a.z);
    return glm::dot(p, p) <= r * r;
}

}  // namespace engine
