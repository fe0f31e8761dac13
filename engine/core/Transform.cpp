/*
 * Keeps a tree of local placements and works out world matrices only when they are read. Setters
 * store local values and call MarkDirty, which tells observers and invalidates the subtree;
 * LocalToWorld then rebuilds the matrix and world rotation, cleaning the ancestors it needs on the
 * way up. World setters convert their input through the parent's world values and store the result
 * as local ones.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::Subscribe(TransformObserver* observer) {
    if (observer && !IsSubscribed(observer)) observers_.push_back(observer);
}

void Transform::Unsubscribe(TransformObserver* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it != observers_.end()) observers_.erase(it);
}

bool Transform::IsSubscribed(const TransformObserver* observer) const {
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

// The observers are walked in place, so OnTransformChanged must not subscribe or unsubscribe on
// this same transform.
void Transform::MarkDirty() {
    for (TransformObserver* o : observers_) o->OnTransformChanged();
    // Invariant: a dirty node has only dirty descendants, so the walk stops at the first one.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(Euler(d)); }
Vec3 Transform::LocalEulerAngles() const { return engine::EulerAngles(localRotation_); }

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        if (parent_) {
            // This call must come before the next line reads the parent's worldRotation_, because
            // it is what brings that value up to date.
            world_ = parent_->LocalToWorld() * local;
            worldRotation_ = parent_->worldRotation_ * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Quat Transform::Rotation() const {
    LocalToWorld();
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations: 2 under a parent of 3 gives 6, even if the
// parent is turned.
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vec3 Transform::EulerAngles() const { return engine::EulerAngles(Rotation()); }

void Transform::SetPosition(const Vec3& p) {
    if (!parent_) SetLocalPosition(p);
    else SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted rotation.
    if (!parent_) SetLocalRotation(q);
    else SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
}

void Transform::SetEulerAngles(const Vec3& d) { SetRotation(Euler(d)); }

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = q;
        // Clearing the flag first makes MarkDirty go on to the children even if this node was
        // already dirty.
        dirty_ = false;
        MarkDirty();
        return;
    }
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::inverse(parent_->Rotation()) * q;
    dirty_ = false;
    MarkDirty();
}

void Transform::GetPositionAndRotation(Vec3& p, Quat& q) const {
    if (!parent_) {
        p = localPosition_;
        q = localRotation_;
        return;
    }
    p = Position();
    q = Rotation();
}

int Transform::SiblingIndex() const {
    if (!parent_) return owner_->RootIndex();
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself as parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert(!(parent && parent->IsChildOf(this)) && "SetParent: a transform cannot go under itself");
    // Where asserts are compiled out, this still refuses a cycle, which would make the walks up
    // the parents endless.
    if (parent && parent->IsChildOf(this)) return;
    // World values are read before Reparent, while they still follow from the old parent.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    owner_->Reparent(parent ? &parent->Object() : nullptr);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::inverse(parent_->Rotation()) * wr;
            Vec3 ps = parent_->LossyScale();
            // World scale 6 under a parent scale of 3 gives local 2; an axis the parent flattens
            // to 0 gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                               ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;
    MarkDirty();
}

}  // namespace engine
