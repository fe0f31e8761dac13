/*
 * Ties a component to a Box2D body and carries poses both ways between body and transform.
 * EnsureBody creates the body disabled, OnEnable registers and enables it, OnDisable only switches
 * it off, and OnDestroy frees it. PushPose takes a moved transform into the body and PullPose
 * writes a simulated pose back; both compare against the synced fields, which RememberPose or
 * PullPose refreshes, to see whether their side moved. Setters check their value, announce the
 * change, store it where a field exists, and pass it on if there is a body.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/internal/Physics2DWorld.h"
#include "engine/physics2d/PhysicsChecks.h"

namespace engine {

namespace {
constexpr const char* kName = "Rigidbody2D";
}  // namespace

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentT(o),
      kinematic_(o.kinematic_),
      gravityScale_(o.gravityScale_),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      freezeRotation_(o.freezeRotation_) {}

Rigidbody2D::~Rigidbody2D() {
    // Normally gone in OnDestroy; objects that were never shown get here instead.
    if (!body_ || !world_) return;
    // DestroyBody frees the fixtures along with the body, so the colliders are told first.
    for (Collider2D* c : colliders_) c->BodyDestroyed();
    colliders_.clear();
    world_->Remove(this);
    world_->Box2D().DestroyBody(body_);
    body_ = nullptr;
}

bool Rigidbody2D::Refuse(const char* what, bool ok, const Vec2& value) const {
    return physics::Accept(&Object(), kName, what, value, ok, physics::kFiniteExpected);
}

// Repeated calls return the same body. A joint may call this before OnEnable has run, so a body
// can exist while still disabled. Null for a template or a component being destroyed.
b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    if (Object().IsTemplate() || IsDestroying()) return nullptr;
    if (!world_) world_ = &World::Get().GetSystem<Physics2DWorld>();
    Vec3 p;
    Quat q;
    GetTransform().GetPositionAndRotation(p, q);
    b2BodyDef def;
    def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    if (physics::InRange(p) && physics::Finite(q)) {
        def.position.Set(p.x, p.y);
        def.angle = physics::ZAngle(q);
    } else {
        physics::Refuse(&Object(), kName,
                        "transform position " + physics::Describe(p) +
                            " refused: expected finite values within +-1e6; the body starts at the origin");
        // Already logged here, so AcceptPose stays silent until a good pose has come.
        badPoseReported_ = true;
    }
    // A velocity set before there was a body takes effect here.
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = glm::radians(angularVelocity_);
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = false;  // until this component is live
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->Box2D().CreateBody(&def);
    // Both calls work on body_, so they must follow its assignment.
    RememberPose();
    ApplyMass();
    return body_;
}

// Records transform and body at a moment when they agree. The angle is read back from the body,
// not taken from the quaternion, because PullPose compares it exactly with the body's own value.
void Rigidbody2D::RememberPose() {
    GetTransform().GetPositionAndRotation(syncedPosition_, syncedRotation_);
    tilted_ = physics::Tilted(syncedRotation_);
    if (tilted_) {
        Vec3 e = EulerAngles(syncedRotation_);
        tilt_ = {e.x, e.y};
    }
    syncedBodyPosition_ = Vec2(body_->GetPosition().x, body_->GetPosition().y);
    syncedAngle_ = body_->GetAngle();
}

void Rigidbody2D::OnTransformChanged() {
    // Without the pulling_ test, each write-back after a step would queue this body as moved by
    // someone else.
    if (!pulling_ && world_) world_->MarkChanged(this);
}

void Rigidbody2D::PushPose() {
    Vec3 p;
    Quat q;
    GetTransform().GetPositionAndRotation(p, q);
    if (p == syncedPosition_ && q == syncedRotation_) return;
    // On refusal the synced pose stays as it was, so a later good pose is still seen as a move.
    if (!physics::AcceptPose(&Object(), kName, p, q, badPoseReported_)) return;
    const b2Vec2 np(p.x, p.y);
    const float angle = physics::ZAngle(q);
    // A move the body cannot feel does not wake it: from (1, 2, 0) to (1, 2, 5) only z differs, so
    // the body is left alone, but RememberPose below still takes the new z for PullPose to write.
    if (np != body_->GetPosition() || angle != body_->GetAngle()) {
        body_->SetTransform(np, angle);
        body_->SetAwake(true);
        world_->Touch();
        Changed();
    }
    RememberPose();
}

bool Rigidbody2D::PullPose() {
    const b2Vec2 bp = body_->GetPosition();
    const float angle = body_->GetAngle();
    // Exact comparison is meant: a body that did not move leaves its transform untouched.
    if (bp.x == syncedBodyPosition_.x && bp.y == syncedBodyPosition_.y && angle == syncedAngle_) return false;
    Quat q = syncedRotation_;
    if (angle != syncedAngle_) {
        // A plain turn about z needs only the half angle: 90 degrees is 1.5708 radians, giving w =
        // z = 0.7071. A tilted object is rebuilt from its kept Euler x and y.
        q = tilted_ ? Euler(tilt_.x, tilt_.y, glm::degrees(angle))
                    : Quat(std::cos(0.5f * angle), 0.0f, 0.0f, std::sin(0.5f * angle));
    }
    Transform& t = GetTransform();
    const Vec3 p(bp.x, bp.y, syncedPosition_.z);
    pulling_ = true;
    t.SetPositionAndRotation(p, q);
    pulling_ = false;
    if (!t.Parent()) {
        syncedPosition_ = p;
        syncedRotation_ = q;
    } else {
        // Under a parent the pose is stored as a local one and computed back, which can round
        // differently. Remembering what the transform reports keeps PushPose from taking that
        // difference for a move.
        syncedPosition_ = t.Position();
        syncedRotation_ = t.Rotation();
    }
    syncedBodyPosition_ = Vec2(bp.x, bp.y);
    syncedAngle_ = angle;
    return true;
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Box2D derives mass from density; the game sets a mass and lets the shapes spread it.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // Inertia grows in proportion to mass: shapes giving mass 4 and inertia 6 become inertia 3 for
    // a set mass of 2. The test avoids dividing by zero when no shape carries mass.
    if (md.mass > 0.0f) md.I *= mass_ / md.mass;
    md.mass = mass_;
    // A box centred on its body has its centroid at the origin give or take rounding. Left at
    // 1e-8, every step takes the body's position back from the centre with an ulp of drift, so a
    // block re-placed on its cell each step never matched it again and kept its whole island
    // awake for good.
    if (std::fabs(md.center.x) < 1e-6f && std::fabs(md.center.y) < 1e-6f) {
        // Box2D gives the inertia about the body's origin, which includes mass times the squared
        // offset of the centre. That share must come off before the offset is cleared, and with
        // the new mass, as the inertia is already scaled to it.
        md.I -= md.mass * b2Dot(md.center, md.center);
        md.center.SetZero();
    }
    body_->SetMassData(&md);
}

void Rigidbody2D::Attach(Collider2D* c) {
    // A collider is listed once however often it attaches.
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Rigidbody2D::Detach(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Rigidbody2D::OnEnable() {
    Changed();
    if (!EnsureBody()) return;
    // EnsureBody has set world_ by now, whether in this call or an earlier one.
    world_->Add(this);
    PushPose();  // a transform moved while hidden carries the body along
    body_->SetEnabled(true);
    body_->SetAwake(true);
    // Colliders that stood alone before this body was there join it; so do joints.
    std::vector<Collider2D*> colliders;
    Object().GetComponentsInChildren<Collider2D>(colliders);
    // A collider whose nearest body is another one, on a child object for example, stays with that
    // body.
    for (Collider2D* c : colliders)
        if (c->index_ >= 0 && c->attached_ != this && c->GetComponentInParent<Rigidbody2D>() == this) {
            c->Detach();
            c->Attach();
        }
    // Build returns at once for joints already built or not live, so only the waiting ones are
    // affected.
    for (DistanceJoint2D* j : Object().GetComponents<DistanceJoint2D>()) j->Build();
}

void Rigidbody2D::Subscribe(BodyListener2D* listener) {
    if (listener && !IsSubscribed(listener)) listeners_.push_back(listener);
}

void Rigidbody2D::Unsubscribe(BodyListener2D* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

bool Rigidbody2D::IsSubscribed(const BodyListener2D* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void Rigidbody2D::OnDisable() {
    Changed();
    if (!body_) return;
    world_->Remove(this);
    // The body is kept, with its velocity and its joints, so that OnEnable can carry on from
    // there.
    body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    Changed();
    // Cleared only after Changed, so the listeners still hear of this last change.
    listeners_.clear();
    if (!body_) return;
    std::vector<Collider2D*> colliders;
    // The list is emptied before the colliders are called, and the local copy serves again for
    // attaching them once the body is gone.
    colliders.swap(colliders_);
    for (Collider2D* c : colliders) c->BodyDestroyed();
    world_->Remove(this);
    world_->Box2D().DestroyBody(body_);  // joints on it say goodbye to their components
    // Also makes the destructor return early instead of destroying the body twice.
    body_ = nullptr;
    // Colliders left behind stand alone now.
    for (Collider2D* c : colliders)
        if (c->index_ >= 0) c->Attach();
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    Changed();
    kinematic_ = kinematic;
    if (!body_) return;
    // Box2D keeps position and velocity across the switch.
    body_->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    // SetType has Box2D work the mass out from density again, so the set mass must be put back.
    // For a kinematic body this does nothing.
    ApplyMass();
}

void Rigidbody2D::CatchUp() const {
    // A transform moved by code since the last step counts at once, as it does for queries.
    if (body_ && pending_) const_cast<Rigidbody2D*>(this)->PushPose();
}

Vec2 Rigidbody2D::Position() const {
    CatchUp();
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    const Vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (!Refuse("position", physics::InRange(position), position)) return;
    Changed();
    if (!body_) {
        Transform& t = GetTransform();
        // With no body the transform is the only store; EnsureBody reads the position from it
        // later.
        t.SetPosition(Vec3(position, t.Position().z));
        return;
    }
    // A waiting transform move goes in first. Otherwise the next sync would lay it over the
    // position set here, and the angle kept below would be out of date.
    CatchUp();
    const b2Vec2 p(position.x, position.y);
    if (p == body_->GetPosition()) return;  // resting blocks are re-placed every step
    body_->SetTransform(p, body_->GetAngle());
    body_->SetAwake(true);
    world_->Touch();
}

float Rigidbody2D::Rotation() const {
    CatchUp();
    if (body_) return glm::degrees(body_->GetAngle());
    return GetTransform().EulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!physics::Accept(&Object(), kName, "rotation", degrees, std::isfinite(degrees), "a finite angle"))
        return;
    Changed();
    if (!body_) {
        Transform& t = GetTransform();
        Vec3 e = t.EulerAngles();
        t.SetEulerAngles(Vec3(e.x, e.y, degrees));
        return;
    }
    CatchUp();
    const float a = glm::radians(degrees);
    // As in SetPosition, setting the same value again must not wake a resting body.
    if (a == body_->GetAngle()) return;
    body_->SetTransform(body_->GetPosition(), a);
    body_->SetAwake(true);
    world_->Touch();
}

Vec2 Rigidbody2D::Velocity() const {
    // The simulation changes the body's velocity without updating velocity_, which holds only the
    // last value set.
    if (body_) return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Refuse("velocity", physics::InRange(v), v)) return;
    Changed();
    velocity_ = v;
    // Box2D wakes the body itself when the new velocity is not zero.
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::AngularVelocity() const {
    if (body_) return glm::degrees(body_->GetAngularVelocity());
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    if (!physics::Accept(&Object(), kName, "angular velocity", w, physics::InRange(w), physics::kFiniteExpected))
        return;
    Changed();
    // Kept in degrees and converted for Box2D: 180 goes in as 3.1416 radians per second.
    angularVelocity_ = w;
    if (body_) body_->SetAngularVelocity(glm::radians(w));
}

void Rigidbody2D::SetGravityScale(float s) {
    if (!physics::Accept(&Object(), kName, "gravity scale", s, physics::InRange(s), physics::kFiniteExpected))
        return;
    Changed();
    gravityScale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // A sleeping body would not feel the new gravity until something else woke it.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetMass(float m) {
    // Zero must be refused, because Box2D turns a dynamic body's mass of 0 into 1.
    if (!physics::Accept(&Object(), kName, "mass", m, physics::InRange(m) && m > 0.0f, "a finite mass above 0"))
        return;
    Changed();
    mass_ = m;
    ApplyMass();
}

void Rigidbody2D::SetDrag(float d) {
    if (!physics::Accept(&Object(), kName, "drag", d, physics::InRange(d) && d >= 0.0f, "a finite drag of at least 0"))
        return;
    Changed();
    drag_ = d;
    // No wake-up is needed: a body at rest has no motion to damp.
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    if (!physics::Accept(&Object(), kName, "angular drag", d, physics::InRange(d) && d >= 0.0f,
                         "a finite drag of at least 0"))
        return;
    Changed();
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    Changed();
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // A change of fixed rotation makes Box2D recompute the mass from density, so the set mass is
    // applied again.
    ApplyMass();
}

// A hidden object's body answers false here, whatever its own awake flag says.
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsEnabled() && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    Changed();
    if (body_) body_->SetAwake(true);
}

}  // namespace engine
