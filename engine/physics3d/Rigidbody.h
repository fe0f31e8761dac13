#pragma once
// A 3D rigid body, for things that fly. Dynamic bodies are moved by the simulation and write
// their pose back to the transform after each step; kinematic ones follow their transform
// (moved by code or with a parent) and push dynamic ones aside. The body's colliders are those
// on its object and below it. A hidden object's body leaves the simulation until shown again.
// Values are refused with a logged error when NaN or infinite.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class Physics3DWorld;

class Rigidbody : public ComponentT<Rigidbody>, private TransformObserver {
public:
    Rigidbody() = default;
    // A copy carries the settings only: it starts at rest, with a body of its own.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Radians per second about each axis; held to MaxAngularVelocity.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    // A change of velocity regardless of mass, applied at the next physics step (so a velocity
    // set after it in the same step still gets it added).
    void AddVelocityChange(const Vec3& change);

    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Damping (>= 0): v is multiplied by 1 / (1 + dt * drag) each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    // Radians per second; spins are held below it (7 by default: a flying item tumbles visibly but
    // never blurs into a spinning disc).
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float limit);

    bool IsSleeping() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics3DWorld;
    friend class Collider;
    template <class>
    friend class TrackedList;

    void OnTransformChanged() override;
    btRigidBody* EnsureBody();
    void DestroyBody(bool reattach);
    void AddToWorld();
    void RemoveFromWorld();
    void UpdateMass();
    void ApplyGravity();
    void Attach(Collider* c);
    void Detach(Collider* c);
    // Before a step: the transform moved -> the body; velocity changes and damping.
    void PushPose();
    void BeforeStep(float dt);
    // After a step: the body -> the transform; returns whether the transform was written.
    bool PullPose();
    bool Accept(const char* what, bool ok, const Vec3& value) const;
    bool Accept(const char* what, bool ok, float value) const;

    bool kinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingChange_{0, 0, 0};

    // Engine side, never copied.
    Physics3DWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;
    btCompoundShape* shape_ = nullptr;
    std::vector<Collider*> colliders_;  // in the order of the compound's children
    bool inWorld_ = false;
    int index_ = -1;
    bool pending_ = false;  // queued in the world: moved by someone else since the last push
    bool pulling_ = false;  // writing the simulated pose back into the transform
    Vec3 syncedPosition_{0, 0, 0};
    Quat syncedRotation_{1, 0, 0, 0};
    bool badPoseReported_ = false;
};

}  // namespace engine
