/*
 * Turns the component's settings into one Box2D distance joint and keeps the two in step. Build
 * creates the joint once the component is live and both bodies can be had; Tear destroys it.
 * Lengths are changed in place through ApplyLengths, while a new body, anchor or collision setting
 * takes a Tear and a Build, because Box2D fixes those at creation. With no joint, the setters'
 * values wait in the fields for the next Build.
 */
#include "engine/physics2d/DistanceJoint2D.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics2d/internal/Physics2DWorld.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

namespace {
constexpr const char* kName = "DistanceJoint2D";
}

DistanceJoint2D::DistanceJoint2D(const DistanceJoint2D& o)
    : ComponentT(o),
      connected_(o.connected_),
      distance_(o.distance_),
      maxDistanceOnly_(o.maxDistanceOnly_),
      enableCollision_(o.enableCollision_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_) {}

DistanceJoint2D::~DistanceJoint2D() { Tear(); }

// True means the value was accepted; a refused one is logged and the caller returns with its
// setting unchanged.
bool DistanceJoint2D::Refuse(const char* what, bool ok, float value) const {
    return physics::Accept(&Object(), kName, what, value, ok, "a finite value of at least 0, within 1e6");
}

void DistanceJoint2D::OnEnable() {
    if (!world_) world_ = &World::Get().GetSystem<Physics2DWorld>();
    live_ = true;
    Build();
}

void DistanceJoint2D::OnDisable() {
    live_ = false;
    Tear();
}

void DistanceJoint2D::OnDestroy() {
    live_ = false;
    Tear();
}

void DistanceJoint2D::Build() {
    // Harmless to call again: Rigidbody2D::OnEnable does so for joints that came up before their
    // body.
    if (joint_ || !live_ || !world_) return;
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (!own) {
        physics::Refuse(&Object(), kName, "needs a Rigidbody2D on its object; the joint does nothing");
        return;
    }
    b2Body* a = own->EnsureBody();
    if (!a) return;
    b2Body* b = nullptr;
    // Raw tells a reference once set from none; without it a lost body would fall to the else
    // branch and pin this one to the world.
    if (connected_.Raw()) {
        Rigidbody2D* other = connected_.Get();
        if (!other) return;  // the connected body is gone: nothing to hold on to
        if (other == own) {
            physics::Refuse(&Object(), kName, "cannot connect a body to itself; the joint does nothing");
            return;
        }
        b = other->EnsureBody();
        if (!b) return;
    } else {
        b = world_->Ground();
    }
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA.Set(anchor_.x, anchor_.y);
    def.localAnchorB.Set(connectedAnchor_.x, connectedAnchor_.y);
    def.collideConnected = enableCollision_;
    // Rope: only the upper limit holds; rod: both limits at the distance. No spring either way.
    def.length = distance_;
    def.minLength = maxDistanceOnly_ ? 0.0f : distance_;
    def.maxLength = distance_;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world_->Box2D().CreateJoint(&def);
    // A sleeping body is not solved, so the joint would have no effect until something else woke
    // it.
    a->SetAwake(true);
    b->SetAwake(true);
}

void DistanceJoint2D::Tear() {
    if (joint_ && world_) world_->Box2D().DestroyJoint(joint_);
    joint_ = nullptr;
}

void DistanceJoint2D::ApplyLengths() {
    if (!joint_) return;
    auto* j = static_cast<b2DistanceJoint*>(joint_);
    const float minLength = maxDistanceOnly_ ? 0.0f : distance_;
    // Box2D clamps each limit against the other: widen before narrowing.
    if (distance_ >= j->GetMaxLength()) {
        // Rod from 2 to 5: the maximum goes to 5 first, since a minimum of 5 would be cut to the
        // old maximum of 2.
        j->SetMaxLength(distance_);
        j->SetMinLength(minLength);
    } else {
        // Rod from 5 to 2: the minimum goes down first, since a maximum of 2 would be raised to
        // the old minimum of 5.
        j->SetMinLength(minLength);
        j->SetMaxLength(distance_);
    }
    j->SetLength(distance_);
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

void DistanceJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connected_.Reset(body);
    Tear();
    Build();
}

void DistanceJoint2D::SetDistance(float distance) {
    if (!Refuse("distance", physics::InRange(distance) && distance >= 0.0f, distance)) return;
    distance_ = distance;
    ApplyLengths();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly) {
    maxDistanceOnly_ = maxOnly;
    ApplyLengths();
}

void DistanceJoint2D::SetEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    Tear();
    Build();
}

void DistanceJoint2D::SetAnchor(Vec2 anchor) {
    if (!physics::Accept(&Object(), kName, "anchor", anchor, physics::InRange(anchor), physics::kFiniteExpected))
        return;
    anchor_ = anchor;
    Tear();
    Build();
}

void DistanceJoint2D::SetConnectedAnchor(Vec2 anchor) {
    if (!physics::Accept(&Object(), kName, "connected anchor", anchor, physics::InRange(anchor),
                         physics::kFiniteExpected))
        return;
    connectedAnchor_ = anchor;
    Tear();
    Build();
}

// Box2D counts a joint as enabled only while both its bodies are, so this is false while either
// one is hidden.
bool DistanceJoint2D::IsActing() const { return joint_ && joint_->IsEnabled(); }

}  // namespace engine
