#pragma once
// Placement of a scene object: local position, rotation and scale under a parent. World values
// are derived on demand from a cached matrix that is invalidated down the subtree on change.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Told when a transform's world placement may have changed: its own values, a parent's, or its
// parent itself. A component that keeps results worked out from a placement drops them then,
// instead of reading the placement again every step to see whether they still hold.
class TransformListener {
public:
    virtual void OnTransformChanged() = 0;

protected:
    ~TransformListener() = default;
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

    // Counts the changes that reach transforms watched by one kind of watcher (a physics world
    // watches those of its bodies and colliders), so that a world scans again only when one of
    // its own may have moved. A change above a watched transform reaches it as it reaches a
    // listener (see SetListener); starting to watch counts as a change.
    enum class Watch : uint8_t { Physics2D, Physics3D };
    void AddWatch(Watch w) {
        ++watchers_[static_cast<int>(w)];
        ++watchedChanges_[static_cast<int>(w)];
    }
    void RemoveWatch(Watch w) {
        if (watchers_[static_cast<int>(w)] > 0) --watchers_[static_cast<int>(w)];
    }
    static unsigned long long WatchedChangeCount(Watch w) { return watchedChanges_[static_cast<int>(w)]; }
    // Moves on whenever this transform's world placement may have changed: its own values, a
    // parent's or its parent itself. Equal readings mean nothing about it has changed between.
    // A change walks down only through nodes whose matrices are clean, so a child still waiting
    // for its matrix to be worked out may have missed an ancestor's later change: it reads a new
    // value each time until its matrix is next computed.
    unsigned long long Version() const {
        if (dirty_ && parent_) ++version_;
        return version_;
    }

    // One listener per transform: setting another replaces it, null removes it. It hears of a
    // change while the change is being made, so it should only take note. Changes above reach
    // it in the way Version() describes: a listener that read the world placement after the
    // last change it heard of hears of the next one.
    void SetListener(TransformListener* listener) { listener_ = listener; }
    TransformListener* Listener() const { return listener_; }

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    TransformListener* listener_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    mutable unsigned long long version_ = 0;
    uint16_t watchers_[2] = {0, 0};
    inline static unsigned long long watchedChanges_[2] = {0, 0};
};

}  // namespace engine
