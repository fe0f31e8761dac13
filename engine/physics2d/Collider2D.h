#pragma once
// 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or above it and
// moves with it; without one it stands still where its object is (a static collider, which
// still follows its transform when code moves it). A disabled collider, or one on a hidden
// object, neither collides nor is found by queries. Its layer is its object's layer.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Physics2DWorld;
class Rigidbody2D;

// A box with rounded corners in a body's frame: a core rectangle grown by a radius.
struct RoundedBox2D {
    Vec2 Center{0, 0};
    float Angle = 0;  // radians
    Vec2 HalfSize{0, 0};
    float Radius = 0;
};

class Collider2D : public Component, private TransformObserver {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    // In the object's local units: follows the object's scale.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    int Layer() const;
    Rigidbody2D* AttachedRigidbody() const { return attached_; }
    // The shape as queries see it, in world units: centre, turn and half size of the core box,
    // and the radius around it. Meaningful while the collider takes part in the simulation.
    RoundedBox2D WorldShape() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape in the object's frame for a scale: the core box and its radius (the radius is
    // in world units).
    virtual RoundedBox2D LocalShape(Vec2 scale) const = 0;
    // Rebuilds the shape after a setting changed.
    void ShapeChanged();
    bool Refuse(const char* what, bool ok, float value) const;
    bool Refuse(const char* what, bool ok, const Vec2& value) const;

private:
    friend class Physics2DWorld;
    friend class Rigidbody2D;
    template <class>
    friend class TrackedList;

    void OnTransformChanged() override;

    void Attach();
    void Detach();
    // The rigid body went away: drop the fixture without touching it.
    void BodyDestroyed();
    void BuildFixture();
    void ApplyShape();
    RoundedBox2D ShapeInBody() const;
    // Rebuilds the shape or moves the standalone body when its transform changed.
    void Refresh();

    Vec2 offset_{0, 0};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    // Engine side, never copied.
    Physics2DWorld* world_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    b2Body* body_ = nullptr;      // the body the fixture lives on
    b2Fixture* fixture_ = nullptr;
    bool ownsBody_ = false;       // a standalone static body of its own
    int index_ = -1;              // in the world's list of live colliders
    RoundedBox2D shape_;          // in the body's frame, as built
    Vec3 syncedScale_{1, 1, 1};
    Vec3 syncedPosition_{0, 0, 0};
    Quat syncedRotation_{1, 0, 0, 0};
    bool pending_ = false;  // queued in the world: its transform changed since the last Refresh
};

// A box of `Size` (local units, scaled with the object) whose corners are rounded outward by
// `EdgeRadius` (world units, not scaled): the box collides and is hit as the grown shape.
class BoxCollider2D : public ComponentT<BoxCollider2D, Collider2D> {
public:
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);
    float EdgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float radius);

protected:
    RoundedBox2D LocalShape(Vec2 scale) const override;

private:
    Vec2 size_{1, 1};
    float edgeRadius_ = 0.0f;
};

}  // namespace engine
