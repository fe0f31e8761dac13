#pragma once
// A 2D rigid body. Its object's transform places it: before each physics step a transform that
// was moved (by code, or through a parent) carries the body with it; after the step the body's
// pose is written back (x and y, and the turn about z in degrees; the transform keeps its z and
// any tilt about x and y). A hidden object's body, and its colliders, leave the simulation until
// shown again. Setting a value refuses NaN and infinite numbers with a logged error.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class Physics2DWorld;

// Told when a body's motion may have changed: any setter called on it, a move from its
// transform, a step of the simulation that found it awake (pushed, pulled or still moving),
// and its leaving or rejoining the simulation. A body asleep and told nothing keeps its pose
// and its velocities.
class BodyListener2D {
public:
    virtual void OnBodyChanged() = 0;

protected:
    ~BodyListener2D() = default;
};

class Rigidbody2D : public ComponentT<Rigidbody2D>, private TransformObserver {
public:
    Rigidbody2D() = default;
    // A copy carries the settings only: it starts at rest, with a body of its own.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    // Kinematic bodies move by their velocity only: forces, gravity and contacts leave them
    // alone, and they do not touch other kinematic or static colliders. Switching either way
    // keeps position and velocity.
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // The body's own pose: setting it moves the body at once (the transform follows after the
    // next step); a transform moved by code moves the body before it is read. Rotation in
    // degrees about z.
    Vec2 Position() const;
    void SetPosition(Vec2 position);
    float Rotation() const;
    void SetRotation(float degrees);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // Mass in kilograms (> 0); the rotational inertia follows from the colliders' shapes.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular damping (>= 0): v is multiplied by 1 / (1 + dt * drag) each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    bool IsAwake() const;
    void WakeUp();

    // Any number of listeners, each heard once per change, in the order they subscribed; a
    // second subscription of the same listener does nothing. A listener hears of a change while
    // the change is being made, so it should only take note.
    void Subscribe(BodyListener2D* listener);
    void Unsubscribe(BodyListener2D* listener);
    bool IsSubscribed(const BodyListener2D* listener) const;
    // How many times any body's state changed, by a write or by a step that found it awake,
    // since the process started: a board at rest leaves it where it is.
    static unsigned long long ChangeCount() { return changeCount_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2DWorld;
    friend class Collider2D;
    friend class DistanceJoint2D;
    template <class>
    friend class TrackedList;

    // Creates the body (disabled until this component is live) and returns it.
    b2Body* EnsureBody();
    void ApplyMass();
    void Attach(Collider2D* c);
    void Detach(Collider2D* c);
    // Transform -> body when the transform moved; body -> transform after a step. PullPose
    // returns whether it wrote the transform.
    void OnTransformChanged() override;
    void PushPose();
    bool PullPose();
    void RememberPose();
    void CatchUp() const;
    bool Refuse(const char* what, bool ok, const Vec2& value) const;
    void Changed() const {
        ++changeCount_;
        // By position: a listener may unsubscribe while it hears.
        for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnBodyChanged();
    }

    // Settings and motion kept while there is no body.
    bool kinematic_ = false;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 velocity_{0, 0};
    float angularVelocity_ = 0;  // degrees per second

    // Engine side, never copied.
    b2Body* body_ = nullptr;
    std::vector<BodyListener2D*> listeners_;
    Physics2DWorld* world_ = nullptr;
    int index_ = -1;  // in the world's list of live bodies
    std::vector<Collider2D*> colliders_;
    // The transform as last synchronised, to notice moves made by others.
    Vec3 syncedPosition_{0, 0, 0};
    Quat syncedRotation_{1, 0, 0, 0};
    Vec2 syncedBodyPosition_{0, 0};
    float syncedAngle_ = 0;  // radians
    Vec2 tilt_{0, 0};        // Euler x and y kept through write-backs
    bool tilted_ = false;
    bool badPoseReported_ = false;
    // Queued in the world as moved by someone else since the pose was last pushed: until then
    // there is nothing to push, and the many reads of a resting board skip taking the world
    // pose apart.
    bool pending_ = false;
    // Writing the simulated pose back: the transform's news of that write is this body's own.
    bool pulling_ = false;
    // What the world found after the last step: awake, and the simulated pose it then had.
    bool stepAwake_ = false;
    Vec2 stepPosition_{0, 0};
    float stepAngle_ = 0;
    inline static unsigned long long changeCount_ = 0;
};

}  // namespace engine
