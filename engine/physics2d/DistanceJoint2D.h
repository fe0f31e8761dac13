#pragma once
// Keeps the body of its object at `Distance` from the connected body (or from a fixed point in
// the world when no body is connected). With MaxDistanceOnly it is a rope: the bodies may come
// closer but never farther apart; otherwise a rod. The object needs a Rigidbody2D. The joint
// acts while its component is enabled and both bodies are in the simulation; a connected body
// that no longer exists leaves the joint doing nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Joint;

namespace engine {

class Physics2DWorld;
class Rigidbody2D;

class DistanceJoint2D : public ComponentT<DistanceJoint2D> {
public:
    DistanceJoint2D() = default;
    DistanceJoint2D(const DistanceJoint2D& other);
    ~DistanceJoint2D() override;

    Rigidbody2D* ConnectedBody() const { return connected_.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    float Distance() const { return distance_; }
    void SetDistance(float distance);
    bool MaxDistanceOnly() const { return maxDistanceOnly_; }
    void SetMaxDistanceOnly(bool maxOnly);
    // Whether the two bodies still collide with each other.
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // Attachment points: on this body, and on the connected body (or in the world without one).
    Vec2 Anchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor);
    Vec2 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 anchor);

    // Whether the joint is built and acting on its bodies now.
    bool IsActing() const;

    void RemapRefs(RefRemapper& r) override { r(connected_); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2DWorld;
    friend class Rigidbody2D;
    void Build();
    void Tear();
    void ApplyLengths();
    bool Refuse(const char* what, bool ok, float value) const;

    Ref<Rigidbody2D> connected_;
    float distance_ = 1.0f;
    bool maxDistanceOnly_ = false;
    bool enableCollision_ = false;
    Vec2 anchor_{0, 0};
    Vec2 connectedAnchor_{0, 0};

    Physics2DWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool live_ = false;
};

}  // namespace engine
