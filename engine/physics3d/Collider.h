#pragma once
// 3D colliders: boxes and spheres. A collider belongs to the nearest Rigidbody on its object or
// above it; without one it stands still where its object is (and follows its transform when
// code moves it, as the pointer targets on the board's blocks do). A disabled collider, or one
// on a hidden object, is neither hit nor touched. Sizes are in the object's local units and
// follow its scale; the layer is the object's.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Physics3DWorld;
class Rigidbody;

class Collider : public Component, private TransformObserver {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    Vec3 Center() const { return center_; }
    void SetCenter(const Vec3& center);
    int Layer() const;
    Rigidbody* AttachedRigidbody() const { return attached_; }
    // Whether a world point lies inside the collider as it is placed now.
    bool ContainsPoint(const Vec3& world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape in its own frame before scaling; the scale is set on it apart.
    virtual btCollisionShape* MakeShape() const = 0;
    // The scale to give the shape for the object's scale.
    virtual Vec3 ShapeScale(const Vec3& lossyScale) const;
    // Whether a point in the collider's own frame (centre at the origin, scaled) lies inside.
    virtual bool ContainsLocal(const Vec3& p, const Vec3& lossyScale) const = 0;
    void ShapeChanged();
    bool AcceptSize(const char* what, bool ok, const Vec3& value) const;
    bool AcceptSize(const char* what, bool ok, float value) const;

private:
    friend class Physics3DWorld;
    friend class Rigidbody;
    template <class>
    friend class TrackedList;

    void OnTransformChanged() override;
    void Attach();
    void Detach();
    void BodyDestroyed();
    void Rebuild();
    int ChildIndex() const;
    bool MovedOnBody() const;
    // The collider's frame relative to its body, or in the world when standing alone.
    void LocalFrame(Vec3& position, Quat& rotation) const;
    void Refresh();

    Vec3 center_{0, 0, 0};

    // Engine side, never copied.
    Physics3DWorld* world_ = nullptr;
    Rigidbody* attached_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    btCollisionObject* object_ = nullptr;  // when standing alone
    int index_ = -1;
    Vec3 syncedScale_{1, 1, 1};
    Mat4 syncedMatrix_{1.0f};
    bool pending_ = false;  // queued in the world: its transform changed since the last Refresh
};

class BoxCollider : public ComponentT<BoxCollider, Collider> {
public:
    Vec3 Size() const { return size_; }
    void SetSize(const Vec3& size);

protected:
    btCollisionShape* MakeShape() const override;
    bool ContainsLocal(const Vec3& p, const Vec3& lossyScale) const override;

private:
    Vec3 size_{1, 1, 1};
};

// A sphere scales with the largest of its object's three scales.
class SphereCollider : public ComponentT<SphereCollider, Collider> {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    btCollisionShape* MakeShape() const override;
    Vec3 ShapeScale(const Vec3& lossyScale) const override;
    bool ContainsLocal(const Vec3& p, const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
