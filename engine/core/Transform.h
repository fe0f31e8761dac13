#pragma once
// Placement of a scene object: local position, rotation and scale under a parent. World values
// are derived on demand from a cached matrix that is invalidated down the subtree on change.
//
// A change reaches whoever keeps results worked out from a placement (the physics worlds' bodies
// and colliders, a block's rest, a link's layout) through one channel: the transform marks
// itself and its subtree changed, and tells every observer subscribed on each transform it
// marks. Reads never change anything but the cached matrix.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Told when a transform's world placement may have changed: its own values, a parent's, or its
// parent itself. A component that keeps results worked out from a placement drops them then,
// instead of reading the placement again every step to see whether they still hold.
class TransformObserver {
public:
    virtual void OnTransformChanged() = 0;

protected:
    ~TransformObserver() = default;
};

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees);
    Vec3 LocalEulerAngles() const;

    // Inline for the clean case: blocks and links read positions many times a frame.
    Vec3 Position() const {
        if (!parent_) return localPosition_;
        if (!dirty_) return Vec3(world_[3]);
        return Vec3(LocalToWorld()[3]);
    }
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees);

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }

    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    int SiblingIndex() const;
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;

    // Used by physics to write back a simulated world pose without going through the setters'
    // rotation/scale decomposition twice.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    // The world pose in one go; a root's is read straight from its local values, sparing the matrix.
    void GetPositionAndRotation(Vec3& p, Quat& q) const;

    // Any number of observers per transform; subscribing one twice keeps one subscription. An
    // observer hears of a change while the change is being made, so it should only take note.
    // A change walks down only through nodes whose matrices are clean: an observer that has
    // read the world placement (LocalToWorld, Position, ...) since the last change it heard of
    // hears of the next one; until then it already knows its transform has changed.
    void Subscribe(TransformObserver* observer);
    void Unsubscribe(TransformObserver* observer);
    bool IsSubscribed(const TransformObserver* observer) const;

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    std::vector<TransformObserver*> observers_;
};

}  // namespace engine
