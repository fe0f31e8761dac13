#include "engine/physics2d/internal/Physics2DWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Contact2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/PhysicsChecks.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

namespace {

inline b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

// Ray against a box with rounded corners, given in a body's frame. Box2D casts rays against the
// core polygon only, and never reports a shape that holds the ray's start; queries need both,
// so this casts against the grown shape itself. p1, p2 in world units; on a hit, `fraction`
// along p1->p2 and the world normal (minus the direction for a start inside).
bool RayRoundedBox(const b2Transform& bodyXf, const RoundedBox2D& box, const b2Vec2& p1,
                   const b2Vec2& p2, float& fraction, b2Vec2& normal) {
    b2Transform xf;
    xf.q = b2Mul(bodyXf.q, b2Rot(box.Angle));
    xf.p = b2Mul(bodyXf, B2(box.Center));
    const b2Vec2 p = b2MulT(xf.q, p1 - xf.p);
    const b2Vec2 d = b2MulT(xf.q, p2 - p1);
    const float r = box.Radius;
    const float hx = box.HalfSize.x, hy = box.HalfSize.y;
    const float gx = hx + r, gy = hy + r;

    // Slabs of the grown box.
    float tmin = -FLT_MAX, tmax = FLT_MAX;
    b2Vec2 n(0, 0);
    const float ps[2] = {p.x, p.y}, ds[2] = {d.x, d.y}, gs[2] = {gx, gy};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(ds[axis]) < FLT_EPSILON) {
            if (std::fabs(ps[axis]) > gs[axis]) return false;
            continue;
        }
        const float inv = 1.0f / ds[axis];
        float t1 = (-gs[axis] - ps[axis]) * inv;
        float t2 = (gs[axis] - ps[axis]) * inv;
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            n = axis == 0 ? b2Vec2(s, 0) : b2Vec2(0, s);
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f || tmin > 1.0f) return false;

    b2Vec2 corner;
    if (tmin < 0.0f) {
        // The start lies in the grown box: inside the shape, or in a corner pocket outside it.
        const float qx = std::fabs(p.x) - hx, qy = std::fabs(p.y) - hy;
        const bool inside = (qx <= 0 && qy <= r) || (qy <= 0 && qx <= r) || (qx * qx + qy * qy <= r * r);
        if (inside) {
            fraction = 0.0f;
            normal = -(p2 - p1);
            normal.Normalize();
            return true;
        }
        corner.Set(p.x > 0 ? hx : -hx, p.y > 0 ? hy : -hy);
    } else {
        const b2Vec2 e = p + tmin * d;
        if (r <= 0.0f || std::fabs(e.x) <= hx || std::fabs(e.y) <= hy) {
            fraction = tmin;
            normal = b2Mul(xf.q, n);
            return true;
        }
        corner.Set(e.x > 0 ? hx : -hx, e.y > 0 ? hy : -hy);
    }
    // Entered a corner pocket: the shape there is the corner's circle, or nothing (a ray that
    // leaves the pocket leaves the grown box, which is convex).
    const b2Vec2 m = p - corner;
    const float a = b2Dot(d, d);
    const float b = b2Dot(m, d);
    const float c = b2Dot(m, m) - r * r;
    const float disc = b * b - a * c;
    if (disc < 0.0f || a <= 0.0f) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f || t > 1.0f) return false;
    b2Vec2 local = m + t * d;
    local.Normalize();
    fraction = t;
    normal = b2Mul(xf.q, local);
    return true;
}

inline bool OnLayers(const Collider2D* c, int mask) {
    const int layer = c->Object().Layer();
    return (static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u;
}

inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

}  // namespace

struct Physics2DWorld::Listener : b2ContactListener, b2DestructionListener {
    Physics2DWorld* owner = nullptr;

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int count = contact->GetManifold()->pointCount;
        b2Vec2 point = wm.points[0];
        if (count > 1) point = 0.5f * (wm.points[0] + wm.points[1]);
        PendingContact c;
        c.a.Reset(a);
        c.b.Reset(b);
        c.point = V2(point);
        c.normal = V2(wm.normal);
        c.velocityA = V2(contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(point));
        c.velocityB = V2(contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(point));
        owner->contacts_.push_back(std::move(c));
    }

    // Box2D tears these down with their body; forget them so nobody touches freed memory.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<DistanceJoint2D*>(joint->GetUserData().pointer)) j->joint_ = nullptr;
    }
    void SayGoodbye(b2Fixture* fixture) override {
        if (Collider2D* c = ColliderOf(fixture)) {
            c->fixture_ = nullptr;
            c->body_ = nullptr;
        }
    }
};

Physics2DWorld::Physics2DWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), listener_(std::make_unique<Listener>()) {
    listener_->owner = this;
    world_->SetContactListener(listener_.get());
    world_->SetDestructionListener(listener_.get());
}

Physics2DWorld::~Physics2DWorld() {
    // Components still holding handles (never destroyed ones) must not reach into a dead world.
    bodies_.Release();
    colliders_.Release();
    world_->SetDestructionListener(nullptr);
    world_->SetContactListener(nullptr);
}

Vec2 Physics2DWorld::Gravity() const { return V2(world_->GetGravity()); }

void Physics2DWorld::SetGravity(Vec2 g) {
    if (!physics::InRange(g)) {
        log::Error("Physics2D: gravity " + physics::Describe(g) + " refused: expected " +
                   std::string(physics::kFiniteExpected));
        return;
    }
    world_->SetGravity(B2(g));
}

b2Body* Physics2DWorld::Ground() {
    if (!ground_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        ground_ = world_->CreateBody(&def);
    }
    return ground_;
}

void Physics2DWorld::Add(Rigidbody2D* b) {
    Touch();
    bodies_.Add(b);
}
void Physics2DWorld::Remove(Rigidbody2D* b) {
    Touch();
    bodies_.Remove(b);
}
void Physics2DWorld::Add(Collider2D* c) {
    Touch();
    colliders_.Add(c);
}
void Physics2DWorld::Remove(Collider2D* c) {
    Touch();
    colliders_.Remove(c);
}
void Physics2DWorld::MarkChanged(Rigidbody2D* b) {
    bodies_.MarkChanged(b);
    querySleepers_.WakeAll();
}
void Physics2DWorld::MarkChanged(Collider2D* c) {
    colliders_.MarkChanged(c);
    querySleepers_.WakeAll();
}

void Physics2DWorld::SyncTransforms() {
    // Only what moved since the last sync: bodies first, then colliders (a collider's place on
    // its body is read against the body's new pose). A collider reads its world matrix first,
    // so that its transform's next change reaches it again.
    bodies_.TakeChanged([](Rigidbody2D* b) { b->PushPose(); });
    colliders_.TakeChanged([](Collider2D* c) {
        (void)c->GetTransform().LocalToWorld();
        c->Refresh();
    });
}

void Physics2DWorld::Simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    SyncTransforms();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    // Write the moved bodies back. A body does not hear its own write-back, nor do the colliders
    // on its object; whatever rides below it hears of the move and is caught up with next time.
    //
    // What queries see changed in the step only where a body moved in it, and only a body awake
    // before or after the step can have. One awake before is held against the pose the last step
    // left it in; one just woken (by a contact, within the step) counts as moved; and after any
    // change since the last step (a pose written, a body added) every such body does, as the
    // step may have undone it. Awake bodies that all stand still, as on a big board going up
    // behind the cover, keep the epoch, and an answer asked of them stands.
    const bool changedSince = epoch_ != epochAfterStep_;
    bool moved = false;
    for (Rigidbody2D* b : bodies_.All()) {
        const bool awake = b->body_->IsAwake();
        if (awake || b->stepAwake_) {
            const b2Vec2 p = b->body_->GetPosition();
            const float angle = b->body_->GetAngle();
            moved = moved || changedSince || !b->stepAwake_ || p.x != b->stepPosition_.x ||
                    p.y != b->stepPosition_.y || angle != b->stepAngle_;
            b->stepPosition_ = Vec2(p.x, p.y);
            b->stepAngle_ = angle;
        }
        b->stepAwake_ = awake;
        if (!awake) continue;
        b->Changed();
        b->PullPose();
    }
    if (moved) Touch();
    epochAfterStep_ = epoch_;
}

void Physics2DWorld::AfterSimulate() {
    if (contacts_.empty()) return;
    delivering_.swap(contacts_);
    contacts_.clear();
    for (const PendingContact& c : delivering_) {
        Collider2D* a = c.a.Get();
        Collider2D* b = c.b.Get();
        if (!a || !b) continue;
        Deliver(a, b, c, true);
        // The first side's handlers may have hidden or destroyed the second.
        a = c.a.Get();
        b = c.b.Get();
        if (a && b) Deliver(b, a, c, false);
    }
    delivering_.clear();
}

void Physics2DWorld::Deliver(Collider2D* self, Collider2D* other, const PendingContact& c, bool sideA) {
    if (!self->fixture_ || self->IsDestroying()) return;
    Contact2D contact;
    contact.Collider = self;
    contact.OtherCollider = other;
    contact.Rigidbody = self->attached_;
    contact.OtherRigidbody = other->attached_;
    contact.Point = c.point;
    contact.Normal = sideA ? c.normal : -c.normal;
    contact.RelativeVelocity = sideA ? c.velocityB - c.velocityA : c.velocityA - c.velocityB;

    auto tell = [&](SceneObject& o) {
        if (!o.IsActiveInHierarchy()) return;
        // By index: a handler may add components.
        for (size_t i = 0; i < o.Components().size(); ++i) {
            Component* comp = o.Components()[i].get();
            if (comp->IsDestroying()) continue;
            if (auto* l = dynamic_cast<ContactListener2D*>(comp)) {
                try {
                    l->OnContactBegin2D(contact);
                } catch (...) {
                    log::Exception(std::current_exception(), comp);
                }
            }
        }
    };
    SceneObject& own = self->Object();
    Rigidbody2D* body = self->attached_;
    tell(own);
    if (body && &body->Object() != &own) tell(body->Object());
}

namespace {

// Checks a ray and turns it into Box2D's segment; false (logged under `query`) for a bad one.
bool RaySegment(const char* query, Vec2 origin, Vec2 direction, float& distance, b2RayCastInput& input) {
    const float len = glm::length(direction);
    if (!physics::InRange(origin) || !physics::InRange(direction) || !(len > 0.0f) || std::isnan(distance) ||
        !(distance > 0.0f)) {
        log::Error(std::string("Physics2D.") + query + ": ray from " + physics::Describe(origin) + " along " +
                   physics::Describe(direction) + " over " + physics::Describe(distance) +
                   " refused: expected a finite origin, a non-zero finite direction and a positive distance");
        return false;
    }
    distance = std::min(distance, Physics2D::MaxRayDistance);
    input.p1 = B2(origin);
    input.p2 = B2(origin + direction * (distance / len));
    input.maxFraction = 1.0f;
    return true;
}

// Every collider on the mask whose shape the segment meets, in the tree's order, each handed to
// `hit` until it answers false.
template <class OnHit>
struct RayCollector {
    const b2BroadPhase* bp;
    int mask;
    float length;
    OnHit hit;
    float RayCastCallback(const b2RayCastInput& in, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp->GetUserData(proxyId));
        Collider2D* c = ColliderOf(proxy->fixture);
        if (!c || !OnLayers(c, mask)) return in.maxFraction;
        float t;
        b2Vec2 n;
        if (RayRoundedBox(proxy->fixture->GetBody()->GetTransform(), Physics2DWorld::ShapeOf(*c), in.p1, in.p2, t, n)) {
            RaycastHit2D h;
            h.Collider = c;
            h.Rigidbody = c->AttachedRigidbody();
            h.Point = V2(in.p1 + t * (in.p2 - in.p1));
            h.Normal = V2(n);
            h.Distance = t * length;
            h.Fraction = t;
            // Zero ends Box2D's walk of the tree.
            if (!hit(h)) return 0.0f;
        }
        return in.maxFraction;
    }
};

// A ray checked (and refused, logged under `query`, when bad), then cast through the tree of
// `world` brought up to date, every hit handed to `hit` until it answers false.
template <class OnHit>
void CastRay(Physics2DWorld& world, const char* query, Vec2 origin, Vec2 direction, float distance, int layerMask,
             OnHit hit) {
    b2RayCastInput input;
    if (!RaySegment(query, origin, direction, distance, input)) return;
    world.SyncTransforms();
    const b2BroadPhase& bp = world.Box2D().GetContactManager().m_broadPhase;
    RayCollector<OnHit> cb{&bp, layerMask, distance, hit};
    bp.RayCast(&cb, input);
}

}  // namespace

const RoundedBox2D& Physics2DWorld::ShapeOf(const Collider2D& c) { return c.shape_; }

void Physics2DWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                std::vector<RaycastHit2D>& results) {
    results.clear();
    CastRay(*this, "RaycastAll", origin, direction, distance, layerMask, [&results](const RaycastHit2D& h) {
        results.push_back(h);
        return true;
    });
    // The tree reports in its own order.
    std::sort(results.begin(), results.end(),
              [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.Fraction < b.Fraction; });
}

bool Physics2DWorld::RaycastEach(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                 Physics2D::RaycastVisitor visit, void* context) {
    bool stopped = false;
    CastRay(*this, "RaycastEach", origin, direction, distance, layerMask, [&](const RaycastHit2D& h) {
        if (visit(context, h)) return true;
        stopped = true;
        return false;
    });
    return !stopped;
}

void Physics2DWorld::OverlapBoxAll(Vec2 point, Vec2 size, float angle, int layerMask,
                                   std::vector<Collider2D*>& results) {
    results.clear();
    if (!physics::InRange(point) || !physics::InRange(size) || size.x < 0.0f || size.y < 0.0f ||
        !std::isfinite(angle)) {
        log::Error("Physics2D.OverlapBoxAll: box at " + physics::Describe(point) + " of size " +
                   physics::Describe(size) + " turned " + physics::Describe(angle) +
                   " refused: expected a finite centre and angle and a size of at least zero");
        return;
    }
    SyncTransforms();

    b2PolygonShape query;
    query.SetAsBox(0.5f * size.x, 0.5f * size.y);
    query.m_radius = 0.0f;
    const b2Transform xf(B2(point), b2Rot(glm::radians(angle)));
    b2AABB aabb;
    query.ComputeAABB(&aabb, xf, 0);

    struct Callback : b2QueryCallback {
        const b2PolygonShape* query;
        b2Transform xf;
        int mask;
        std::vector<Collider2D*>* out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !OnLayers(c, mask)) return true;
            // The collider as queries see it: its edge radius, without the contact skin.
            b2PolygonShape exact = *static_cast<const b2PolygonShape*>(f->GetShape());
            exact.m_radius = c->shape_.Radius;
            if (b2TestOverlap(query, 0, &exact, 0, xf, f->GetBody()->GetTransform())) out->push_back(c);
            return true;
        }
    } cb;
    cb.query = &query;
    cb.xf = xf;
    cb.mask = layerMask;
    cb.out = &results;
    world_->QueryAABB(&cb, aabb);
}

// The static front of the world.

namespace {
Physics2DWorld& Get() { return World::Get().GetSystem<Physics2DWorld>(); }
}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    // Collected in a kept buffer, handed out in one allocation of the right size.
    static std::vector<RaycastHit2D> scratch;
    Get().RaycastAll(origin, direction, distance, layerMask, scratch);
    return std::vector<RaycastHit2D>(scratch.begin(), scratch.end());
}

void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                           std::vector<RaycastHit2D>& results) {
    Get().RaycastAll(origin, direction, distance, layerMask, results);
}

bool Physics2D::RaycastEach(Vec2 origin, Vec2 direction, float distance, int layerMask, RaycastVisitor visit,
                            void* context) {
    return Get().RaycastEach(origin, direction, distance, layerMask, visit, context);
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 point, Vec2 size, float angle, int layerMask) {
    static std::vector<Collider2D*> scratch;
    Get().OverlapBoxAll(point, size, angle, layerMask, scratch);
    return std::vector<Collider2D*>(scratch.begin(), scratch.end());
}

void Physics2D::OverlapBoxAll(Vec2 point, Vec2 size, float angle, int layerMask,
                              std::vector<Collider2D*>& results) {
    Get().OverlapBoxAll(point, size, angle, layerMask, results);
}

Vec2 Physics2D::Gravity() { return Get().Gravity(); }
void Physics2D::SetGravity(Vec2 gravity) { Get().SetGravity(gravity); }
void Physics2D::SyncTransforms() { Get().SyncTransforms(); }

void Physics2D::SleepUntilQueriesChange(Component& sleeper) {
    Get().SleepUntilQueriesChange(sleeper);
    SceneObject::SleepUntilLayersOrComponentsChange(sleeper);
}

unsigned long long Physics2D::QueryEpoch() {
    Physics2DWorld& world = Get();
    world.SyncTransforms();
    // Both only ever grow, so their sum moves on whenever either does.
    return world.Epoch() + SceneObject::LayerVersion();
}

}  // namespace engine
