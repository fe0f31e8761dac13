/*
 * Keeps one Box2D fixture in step with a collider component, either on the body of a Rigidbody2D
 * found through the object and its parents or on a static body made for the collider alone.
 * Enabling registers with the physics world and runs Attach, which picks the body and builds the
 * fixture; disabling undoes both. Changed settings reach the fixture at once, while transform
 * changes are queued in the world and handled by Refresh. The last built shape and the last seen
 * transform are cached, so unchanged input costs no reshaping.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics2d/internal/Physics2DWorld.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

namespace {

// Exact comparison: ApplyShape skips its work only when the new shape equals the built one in each
// field.
bool Same(const RoundedBox2D& a, const RoundedBox2D& b) {
    return a.Center == b.Center && a.Angle == b.Angle && a.HalfSize == b.HalfSize && a.Radius == b.Radius;
}

// Tolerant comparison for a collider below its body's object. Its pose relative to the body is
// recomputed from world poses, so moving both together leaves rounding noise; without the
// tolerance, Refresh would reshape the fixture and wake the body for it.
bool Near(const RoundedBox2D& a, const RoundedBox2D& b) {
    constexpr float e = 1e-6f;
    return glm::all(glm::lessThanEqual(glm::abs(a.Center - b.Center), Vec2(e))) &&
           std::fabs(a.Angle - b.Angle) <= e &&
           glm::all(glm::lessThanEqual(glm::abs(a.HalfSize - b.HalfSize), Vec2(e))) && a.Radius == b.Radius;
}

// Box2D treats a polygon as its core grown by m_radius, so the rounding needs no extra vertices.
// The contact offset is added here alone, and shape_ and WorldShape stay without it.
void SetPolygon(b2PolygonShape& poly, const RoundedBox2D& box) {
    poly.SetAsBox(box.HalfSize.x, box.HalfSize.y, b2Vec2(box.Center.x, box.Center.y), box.Angle);
    poly.m_radius = box.Radius + Physics2DWorld::kContactOffset;
}

}  // namespace

// Copies the settings only. World, body and fixture pointers start null, so two colliders never
// share a fixture; the copy gets its own through OnEnable.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o), offset_(o.offset_), friction_(o.friction_), bounciness_(o.bounciness_) {}

Collider2D::~Collider2D() {
    Detach();
    if (world_) world_->Remove(this);
}

int Collider2D::Layer() const { return Object().Layer(); }

bool Collider2D::Refuse(const char* what, bool ok, float value) const {
    return physics::Accept(&Object(), "Collider2D", what, value, ok, "a finite value of at least 0");
}
bool Collider2D::Refuse(const char* what, bool ok, const Vec2& value) const {
    return physics::Accept(&Object(), "Collider2D", what, value, ok, "finite values of at least 0, within 1e6");
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!physics::Accept(&Object(), "Collider2D", "offset", offset, physics::InRange(offset),
                         physics::kFiniteExpected))
        return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float f) {
    if (!Refuse("friction", physics::InRange(f) && f >= 0.0f, f)) return;
    friction_ = f;
    if (fixture_) fixture_->SetFriction(f);
}

void Collider2D::SetBounciness(float b) {
    if (!Refuse("bounciness", physics::InRange(b) && b >= 0.0f, b)) return;
    bounciness_ = b;
    if (fixture_) fixture_->SetRestitution(b);
}

void Collider2D::OnEnable() {
    // Must be set before Attach, which uses world_ without a null check.
    if (!world_) world_ = &World::Get().GetSystem<Physics2DWorld>();
    world_->Add(this);
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
    if (world_) world_->Remove(this);
}

void Collider2D::OnDestroy() {
    Detach();
    if (world_) world_->Remove(this);
}

void Collider2D::Attach() {
    // An existing body means the collider is attached already; a second pass would leave the first
    // fixture behind.
    if (body_ || Object().IsTemplate()) return;
    Transform& t = GetTransform();
    if (Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>()) {
        if (b2Body* b = rb->EnsureBody()) {
            body_ = b;
            attached_ = rb;
            rb->Attach(this);
        }
    }
    if (!body_) {
        // Standing alone: a static body of its own at the object's pose.
        b2BodyDef def;
        def.type = b2_staticBody;
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        if (physics::InRange(p) && physics::Finite(q)) {
            def.position.Set(p.x, p.y);
            def.angle = physics::ZAngle(q);
        } else {
            physics::Refuse(&Object(), "Collider2D",
                            "transform position " + physics::Describe(p) +
                                " refused: expected finite values within +-1e6; the collider stands at the origin");
        }
        body_ = world_->Box2D().CreateBody(&def);
        ownsBody_ = true;
    }
    // The baseline Refresh compares against, recorded even when the pose was refused, so the same
    // bad position is not reported again until it changes.
    syncedScale_ = t.LossyScale();
    syncedPosition_ = t.Position();
    syncedRotation_ = t.Rotation();
    // Built from the transform as it stands; the next catch-up looks again, as after any change.
    world_->MarkChanged(this);
    // Needs body_, attached_ and ownsBody_ settled, because ShapeInBody chooses the frame from
    // them.
    BuildFixture();
    world_->Touch();
    if (attached_) attached_->ApplyMass();
}

// Each member is reset on the way out, so a repeated call from OnDisable, OnDestroy and the
// destructor finds nothing to do.
void Collider2D::Detach() {
    if (body_ && world_) {
        // A rigid body outlives this collider, so its fixture has to be removed singly; only an
        // owned body is destroyed as well.
        if (fixture_) body_->DestroyFixture(fixture_);
        if (ownsBody_) world_->Box2D().DestroyBody(body_);
        world_->Touch();
    }
    fixture_ = nullptr;
    body_ = nullptr;
    ownsBody_ = false;
    if (Rigidbody2D* rb = attached_) {
        // Cleared before calling the body, so this collider no longer counts as attached during
        // those calls.
        attached_ = nullptr;
        rb->Detach(this);
        rb->ApplyMass();
    }
}

void Collider2D::BodyDestroyed() {
    // Cuts the fixture's way back to this collider while the body is being torn down.
    if (fixture_) fixture_->GetUserData().pointer = 0;
    fixture_ = nullptr;
    body_ = nullptr;
    attached_ = nullptr;
}

void Collider2D::BuildFixture() {
    shape_ = ShapeInBody();
    b2PolygonShape poly;
    SetPolygon(poly, shape_);
    b2FixtureDef def;
    // CreateFixture clones the shape, so the local polygon may go out of scope.
    def.shape = &poly;
    def.density = 1.0f;
    def.friction = friction_;
    def.restitution = bounciness_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body_->CreateFixture(&def);
}

// Example: a body at (2, 0) turned 90 degrees and a child at (2, 3) with the same turn give rel =
// (3, 0) and a relative angle of 0; a box centre of (1, 0) then ends at (4, 0) in the body's
// frame.
RoundedBox2D Collider2D::ShapeInBody() const {
    const Transform& t = GetTransform();
    const Vec3 s = t.LossyScale();
    RoundedBox2D box = LocalShape(Vec2(s.x, s.y));
    if (ownsBody_ || !attached_ || &attached_->Object() == &Object()) return box;
    // On an object below the body's: placed by its pose relative to the body.
    const b2Transform& bxf = body_->GetTransform();
    const Vec3 p = t.Position();
    const float angle = physics::ZAngle(t.Rotation()) - body_->GetAngle();
    const b2Vec2 rel = b2MulT(bxf, b2Vec2(p.x, p.y));
    const b2Vec2 c = b2Mul(b2Rot(angle), b2Vec2(box.Center.x, box.Center.y));
    box.Center = Vec2(rel.x + c.x, rel.y + c.y);
    box.Angle += angle;
    return box;
}

void Collider2D::ApplyShape() {
    if (!fixture_) return;
    const RoundedBox2D box = ShapeInBody();
    if (Same(box, shape_)) return;
    shape_ = box;
    // Reshaped in place: the fixture's contacts carry on (a rebuilt fixture would report every
    // touch anew).
    SetPolygon(*static_cast<b2PolygonShape*>(fixture_->GetShape()), shape_);
    if (attached_) attached_->ApplyMass();
    // Re-placing the body refreshes its fixtures' broad-phase boxes.
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    // A sleeping body would otherwise not respond to its new outline.
    body_->SetAwake(true);
    if (world_) world_->Touch();
}

void Collider2D::ShapeChanged() { ApplyShape(); }

void Collider2D::OnTransformChanged() {
    // A body's write-back moves the colliders on its own object with it: nothing to redo there.
    if (attached_ && attached_->pulling_ && &attached_->Object() == &Object()) return;
    if (world_) world_->MarkChanged(this);
}

void Collider2D::Refresh() {
    if (!fixture_) return;
    const Transform& t = GetTransform();
    // Without a parent the local scale is already the world scale, which saves the walk up the
    // hierarchy.
    const Vec3 scale = t.Parent() ? t.LossyScale() : t.LocalScale();
    const bool scaled = scale != syncedScale_;
    syncedScale_ = scale;
    const bool onChild = !ownsBody_ && attached_ && &attached_->Object() != &Object();
    // A collider on the body's own object skips this block: its pose is the body's, so only scale
    // can alter its shape.
    if (ownsBody_ || onChild) {
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        if (p != syncedPosition_ || q != syncedRotation_) {
            syncedPosition_ = p;
            syncedRotation_ = q;
            if (ownsBody_) {
                if (physics::InRange(p) && physics::Finite(q)) {
                    body_->SetTransform(b2Vec2(p.x, p.y), physics::ZAngle(q));
                    if (world_) world_->Touch();
                } else {
                    physics::Refuse(&Object(), "Collider2D",
                                    "transform position " + physics::Describe(p) +
                                        " refused: expected finite values within +-1e6; the collider stays put");
                }
            } else if (!Near(ShapeInBody(), shape_)) {
                ApplyShape();
                // ApplyShape has read the current scale too, so the scale check below is not
                // needed.
                return;
            }
        }
    }
    if (scaled) ApplyShape();
}

RoundedBox2D Collider2D::WorldShape() const {
    RoundedBox2D box = shape_;
    // With no body, shape_ may be stale or never built, so the box is composed from the transform
    // directly.
    if (!body_) {
        const Transform& t = GetTransform();
        const Vec3 s = t.LossyScale();
        box = LocalShape(Vec2(s.x, s.y));
        const Vec3 p = t.Position();
        const float a = physics::ZAngle(t.Rotation());
        const b2Vec2 c = b2Mul(b2Transform(b2Vec2(p.x, p.y), b2Rot(a)), b2Vec2(box.Center.x, box.Center.y));
        box.Center = Vec2(c.x, c.y);
        box.Angle += a;
        return box;
    }
    const b2Transform& xf = body_->GetTransform();
    const b2Vec2 c = b2Mul(xf, b2Vec2(box.Center.x, box.Center.y));
    box.Center = Vec2(c.x, c.y);
    box.Angle += body_->GetAngle();
    return box;
}

void BoxCollider2D::SetSize(Vec2 size) {
    if (!Refuse("size", physics::InRange(size) && size.x >= 0.0f && size.y >= 0.0f, size)) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::SetEdgeRadius(float radius) {
    if (!Refuse("edge radius", physics::InRange(radius) && radius >= 0.0f, radius)) return;
    edgeRadius_ = radius;
    ShapeChanged();
}

// The offset keeps the scale's sign and the size drops it: size (2, 1) under scale (-3, 0) gives
// half size (3, b2_linearSlop), while an offset of (1, 0) mirrors to x = -3.
RoundedBox2D BoxCollider2D::LocalShape(Vec2 scale) const {
    RoundedBox2D box;
    box.Center = Offset() * scale;
    // Box2D needs some area to weigh a shape: a box scaled to nothing keeps a sliver.
    box.HalfSize = glm::max(glm::abs(size_ * scale) * 0.5f, Vec2(b2_linearSlop));
    box.Radius = edgeRadius_;
    return box;
}

}  // namespace engine
