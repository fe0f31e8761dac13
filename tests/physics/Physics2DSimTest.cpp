// Bodies, joints and contacts stepped through the frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Physics2DFixture.h"
#include "engine/physics2d/Contact2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Physics2D.h"

namespace physicstest {
namespace {

using engine::BoxCollider2D;
using engine::Contact2D;
using engine::DistanceJoint2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::SceneObject;

// Steers its body with a fixed velocity in every physics step, as the blocks do.
class Pusher : public engine::ComponentT<Pusher> {
public:
    Vec2 velocity{0, 0};

protected:
    // Written anew in each step, so whatever contacts or joints made of the velocity in the step
    // before is replaced.
    void OnPhysicsStep() override { GetComponent<Rigidbody2D>()->SetVelocity(velocity); }
};

class Toucher : public engine::ComponentT<Toucher>, public engine::ContactListener2D {
public:
    std::vector<Contact2D> heard;
    void OnContactBegin2D(const Contact2D& c) override { heard.push_back(c); }
};

// Puts its body back on one spot in every physics step, as a block resting on its cell is.
class Holder : public engine::ComponentT<Holder> {
public:
    Vec2 spot{0, 0};

protected:
    // Writes the position even when the body already has it, so a held body can sleep only if such
    // a write does not wake it.
    void OnPhysicsStep() override { GetComponent<Rigidbody2D>()->SetPosition(spot); }
};

Rigidbody2D* Body(SceneObject* o) { return o->GetComponent<Rigidbody2D>(); }

TEST_F(Physics2DTest, BodiesHeldOnTheirSpotFallAsleepWhateverTheirTurn) {
    // A turned box's centroid comes out a rounding error off its centre; that must not let each
    // step move the body by an ulp that the next re-placing turns into a wake-up.
    std::vector<SceneObject*> boxes;
    // The first four boxes are turned by 0, 90, 180 and 270 degrees, the others by the same plus
    // 45. They stand 2 apart and measure 0.9 with their rims, so they do not touch.
    for (int i = 0; i < 8; ++i) {
        SceneObject* o = MakeBox({.name = "held", .position = {0.5f + 2.0f * static_cast<float>(i), -0.5f},
                                  .size = {0.8f, 0.8f}, .edgeRadius = 0.05f, .kind = Kind::Dynamic,
                                  .angle = 90.0f * static_cast<float>(i % 4) + (i >= 4 ? 45.0f : 0.0f),
                                  .gravityScale = 0});
        o->AddComponent<Holder>()->spot = Vec2(o->GetTransform().Position());
        boxes.push_back(o);
    }
    // 1.2 seconds, more than the half second of rest after which Box2D puts a body to sleep.
    Steps(60);
    for (SceneObject* o : boxes) {
        SCOPED_TRACE(o->GetTransform().EulerAngles().z);
        EXPECT_FALSE(Body(o)->IsAwake());
        // Compared exactly, since even a drift by the last bit counts as a move here.
        EXPECT_EQ(Vec2(o->GetTransform().Position()), o->GetComponent<Holder>()->spot);
    }
}

TEST_F(Physics2DTest, EdgeRadiusDecidesWhereBoxesComeToRest) {
    // A box dropped on a floor rests on the rounded shells of both: each edge radius lifts it.
    struct Case {
        float floorRadius, boxRadius;
    };
    const std::vector<Case> cases = {{0, 0}, {0.1f, 0}, {0.1f, 0.1f}, {0.25f, 0.25f}};
    std::vector<float> rest;
    for (const Case& c : cases) {
        engine::ResetEngine();
        MakeBox({.name = "floor", .position = {0, -0.5f}, .size = {10, 1}, .edgeRadius = c.floorRadius});
        SceneObject* box = MakeBox({.name = "box", .position = {0, 2}, .edgeRadius = c.boxRadius,
                                    .kind = Kind::Dynamic});
        // Three seconds: enough to fall the 1.5 between box and floor, settle and go to sleep.
        Steps(150);
        rest.push_back(box->GetTransform().Position().y);
        EXPECT_FALSE(Body(box)->IsAwake()) << "settled";
    }
    // The gap over the floor's top (y = 0) is the two radii plus the contact skin of both, less
    // the slop Box2D lets shapes sink.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // 0.015 is two skins of 0.01 less a slop of 0.005. With both radii 0.25 the centre rests
        // at 0.5 + 0.25 + 0.25 + 0.015 = 1.015.
        EXPECT_NEAR(rest[i], 0.5f + cases[i].floorRadius + cases[i].boxRadius + 0.015f, 0.004f);
    }
    // Skin and slop cancel out in this difference, 1.015 - 0.515, so it checks the radii by
    // themselves.
    EXPECT_NEAR(rest[3] - rest[0], 0.5f, 0.004f);
}

TEST_F(Physics2DTest, KinematicSwitchKeepsPositionAndVelocity) {
    MakeBox({.name = "floor", .position = {0, -20}, .size = {100, 1}});
    SceneObject* box = MakeBox({.name = "box", .position = {0, 10}, .kind = Kind::Dynamic});
    Rigidbody2D* rb = Body(box);
    rb->SetVelocity({1, 0});
    Steps(25);  // half a second of falling
    const Vec2 p = rb->Position();
    const Vec2 v = rb->Velocity();
    // Shows that gravity has been at work, so the velocity kept below is more than the one that
    // was set.
    EXPECT_LT(v.y, -4.0f);

    rb->SetKinematic(true);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(rb->Position(), p);
    EXPECT_EQ(rb->Velocity(), v);
    // Kinematic: straight on at that velocity, no gravity, through the static floor.
    Steps(100);
    // 100 steps of 0.02 seconds are 2 seconds of straight motion, hence the factor.
    EXPECT_NEAR(rb->Position().x, p.x + v.x * 2.0f, 1e-3f);
    EXPECT_NEAR(rb->Position().y, p.y + v.y * 2.0f, 1e-3f);
    EXPECT_EQ(rb->Velocity(), v);

    const Vec2 q = rb->Position();
    rb->SetKinematic(false);
    EXPECT_EQ(rb->Position(), q);
    EXPECT_EQ(rb->Velocity(), v);
    Steps(1);
    EXPECT_LT(rb->Velocity().y, v.y) << "gravity acts again";
    // Box2D gives a kinematic body no mass, so the default of 1 has to be back after the switch to
    // dynamic.
    EXPECT_EQ(rb->Mass(), 1.0f);
}

TEST_F(Physics2DTest, KinematicBodiesAreNotPushedAndDoNotMeetEachOther) {
    SceneObject* wall = MakeBox({.name = "wall", .position = {3, 0}, .kind = Kind::Kinematic});
    SceneObject* ram = MakeBox({.name = "ram", .position = {0, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    // Renewed in each step, this speed would bring the ram to x = 4 in the 50 steps. The wall's
    // face at 2.5 less half the ram's width stops it at about 2.
    ram->AddComponent<Pusher>()->velocity = {4, 0};
    SceneObject* ghost = MakeBox({.name = "ghost", .position = {0, 3}, .kind = Kind::Kinematic});
    SceneObject* target = MakeBox({.name = "target", .position = {3, 3}, .kind = Kind::Kinematic});
    // Set once and not renewed: with nothing to slow it, the ghost covers 4 * 0.02 * 50 = 4 and
    // ends beyond the target at 3.
    Body(ghost)->SetVelocity({4, 0});
    Steps(50);
    EXPECT_EQ(wall->GetTransform().Position(), Vec3(3, 0, 0));
    EXPECT_LT(ram->GetTransform().Position().x, 2.0f) << "stopped by the wall";
    EXPECT_NEAR(ghost->GetTransform().Position().x, 4.0f, 1e-3f) << "passed through";
    EXPECT_EQ(target->GetTransform().Position(), Vec3(3, 3, 0));
}

TEST_F(Physics2DTest, DistanceJointHoldsAsRopeOrRod) {
    struct Case {
        const char* what;
        // True for a rope, which limits the distance only from above; false for a rod, which holds
        // it both ways.
        bool maxOnly;
        float push;  // each body's speed away from the other (negative: towards)
        // The bounds for the distance after any of the 50 steps, and the distance after the last.
        float low, high, end;
    };
    const std::vector<Case> cases = {
        {"rope pulled apart", true, 5, 2.9f, 3.02f, 3.0f},
        {"rope pushed together", true, -1, 0.9f, 3.0f, 1.0f},
        {"rod pulled apart", false, 5, 2.97f, 3.03f, 3.0f},
        {"rod pushed together", false, -5, 2.97f, 3.03f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ResetEngine();
        // Half a unit wide, so the boxes would not touch before their centres are 0.5 apart. The
        // pushed rope closes in by 2 * 1 per second for one second, from 3 to 1, with the boxes
        // still apart.
        SceneObject* a = MakeBox({.name = "a", .position = {0, 0}, .size = {0.5f, 0.5f},
                                  .kind = Kind::Dynamic, .gravityScale = 0});
        SceneObject* b = MakeBox({.name = "b", .position = {3, 0}, .size = {0.5f, 0.5f},
                                  .kind = Kind::Dynamic, .gravityScale = 0});
        auto* joint = a->AddComponent<DistanceJoint2D>();
        joint->SetConnectedBody(Body(b));
        joint->SetDistance(3);
        joint->SetMaxDistanceOnly(c.maxOnly);
        EXPECT_TRUE(joint->IsActing());
        a->AddComponent<Pusher>()->velocity = {-c.push, 0};
        b->AddComponent<Pusher>()->velocity = {c.push, 0};
        float lowest = 1e9f, highest = 0, d = 0;
        for (int i = 0; i < 50; ++i) {
            // Single steps, so a stretch that comes and goes between start and end is caught as
            // well.
            Steps(1);
            d = glm::distance(a->GetTransform().Position(), b->GetTransform().Position());
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        EXPECT_NEAR(d, c.end, 0.03f);
    }
}

TEST_F(Physics2DTest, JointFollowsItsSettingsAndLetsGoOfDestroyedBodies) {
    SceneObject* a = MakeBox({.name = "a", .position = {0, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    SceneObject* b = MakeBox({.name = "b", .position = {2, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    auto* joint = a->AddComponent<DistanceJoint2D>();
    // Disabled before it gets its partner: at a distance of 4 between bodies 2 apart, an acting
    // joint would push them away at once.
    joint->SetEnabled(false);
    joint->SetConnectedBody(Body(b));
    joint->SetDistance(4);
    EXPECT_FALSE(joint->IsActing()) << "disabled";
    Steps(20);
    EXPECT_NEAR(b->GetTransform().Position().x, 2.0f, 1e-5f);

    joint->SetEnabled(true);
    Steps(50);
    // Measured between both bodies, since the joint moves the two of them and b alone does not
    // show its length.
    EXPECT_NEAR(glm::distance(a->GetTransform().Position(), b->GetTransform().Position()), 4.0f, 0.02f);
    joint->SetDistance(2.5f);
    Steps(50);
    EXPECT_NEAR(glm::distance(a->GetTransform().Position(), b->GetTransform().Position()), 2.5f, 0.02f);

    // Hidden partner: the joint holds nothing until it is back.
    b->SetActive(false);
    EXPECT_FALSE(joint->IsActing());
    b->SetActive(true);
    EXPECT_TRUE(joint->IsActing());

    engine::Destroy(b);
    // Destroy takes effect in the frame that follows and not on the spot, so the joint is asked
    // after the steps.
    Steps(2);
    EXPECT_EQ(joint->ConnectedBody(), nullptr);
    EXPECT_FALSE(joint->IsActing());
    const float x = a->GetTransform().Position().x;
    a->AddComponent<Pusher>()->velocity = {-3, 0};
    Steps(10);
    // 3 * 0.02 * 10 = 0.6, the full way at the pusher's speed; a joint still in force would hold
    // it back.
    EXPECT_NEAR(a->GetTransform().Position().x, x - 0.6f, 1e-3f) << "free to go";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Physics2DTest, EachTouchIsReportedOnceToBothSides) {
    SceneObject* floor = MakeBox({.name = "floor", .position = {0, -0.5f}, .size = {10, 1}});
    SceneObject* box = MakeBox({.name = "box", .position = {0, 1.5f}, .kind = Kind::Dynamic});
    auto* floorEar = floor->AddComponent<Toucher>();
    auto* boxEar = box->AddComponent<Toucher>();
    // A listener that is disabled still hears: collisions are how some components wake up.
    auto* sleepyEar = box->AddComponent<Toucher>();
    sleepyEar->SetEnabled(false);

    Steps(150);  // falls, bounces a little, rests
    ASSERT_EQ(boxEar->heard.size(), 1u);
    ASSERT_EQ(floorEar->heard.size(), 1u);
    EXPECT_EQ(sleepyEar->heard.size(), 1u);
    const Contact2D& c = boxEar->heard[0];
    EXPECT_EQ(c.Collider, box->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.OtherCollider, floor->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.Rigidbody, Body(box));
    EXPECT_EQ(c.OtherRigidbody, nullptr);
    EXPECT_NEAR(c.Normal.y, -1.0f, 1e-4f) << "from the box towards the floor";
    // The sign follows from other minus own: the floor's 0 less the box's downward speed gives a
    // positive y.
    EXPECT_GT(c.RelativeVelocity.y, 1.0f) << "the floor rushes up at the falling box";
    EXPECT_NEAR(c.Point.y, 0.0f, 0.05f);
    EXPECT_EQ(floorEar->heard[0].OtherCollider, box->GetComponent<BoxCollider2D>());
    // The floor hears the same touch from its side, with the normal turned round.
    EXPECT_NEAR(floorEar->heard[0].Normal.y, 1.0f, 1e-4f);

    // Reshaping a collider in place keeps the touch going: no second notice.
    box->GetComponent<BoxCollider2D>()->SetEdgeRadius(0.05f);
    box->GetTransform().SetLocalScale({1.2f, 1.2f, 1});
    Steps(50);
    EXPECT_EQ(boxEar->heard.size(), 1u);

    // Lifted off and dropped again: a new touch.
    box->GetTransform().SetPosition({0, 2, 0});
    // The box hangs clear of the floor at first, its lower face at about 2 - 0.6 - 0.05 = 1.35,
    // which ends the old touch before the fall begins a new one.
    Steps(100);
    EXPECT_EQ(boxEar->heard.size(), 2u);
    EXPECT_EQ(floorEar->heard.size(), 2u);
}

TEST_F(Physics2DTest, TransformsAndBodiesFollowEachOther) {
    engine::SceneObject* parent;
    {
        engine::BuildScope scope;
        parent = engine::CreateObject("board");
        parent->GetTransform().SetPosition({10, 0, 0});
    }
    SceneObject* box = MakeBox({.name = "box", .position = {0, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    SceneObject* child = MakeBox({.name = "child", .position = {0, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    child->GetTransform().SetLocalPosition({1, 2, 0});
    // The z of 3 has no meaning to the 2D body; it is there to show that the write-back leaves it
    // alone.
    box->GetTransform().SetPosition({0, 0, 3});
    Rigidbody2D* rb = Body(box);
    // Any angular drag would slow the spin, and 90 degrees per second for one second would fall
    // short of 90.
    rb->SetAngularDrag(0);

    // Written back after a step: x and y from the body, z kept, the turn about z in degrees.
    rb->SetVelocity({1, 2});
    rb->SetAngularVelocity(90);
    Steps(50);
    Vec3 p = box->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_NEAR(box->GetTransform().EulerAngles().z, 90.0f, 0.05f);
    EXPECT_NEAR(rb->Rotation(), 90.0f, 0.05f);

    // Moved by code: the body goes along, motion and all.
    box->GetTransform().SetPosition({-5, -5, 3});
    EXPECT_EQ(Body(box)->Position(), Vec2(-5, -5)) << "before any step";
    Steps(1);
    // The velocity of 1 lives on through the move, so one step adds 1 * 0.02.
    EXPECT_NEAR(box->GetTransform().Position().x, -5 + 0.02f, 1e-4f);

    // The body placed directly: the transform follows after the step.
    rb->SetAngularVelocity(0);
    rb->SetVelocity({0, 0});
    rb->SetPosition({7, 7});
    rb->SetRotation(30);
    EXPECT_EQ(rb->Position(), Vec2(7, 7));
    Steps(1);
    EXPECT_EQ(box->GetTransform().Position(), Vec3(7, 7, 3));
    EXPECT_NEAR(box->GetTransform().EulerAngles().z, 30.0f, 1e-3f);

    // A body under a moving parent.
    EXPECT_EQ(Body(child)->Position(), Vec2(11, 2));
    parent->GetTransform().SetPosition({20, 0, 0});
    Steps(1);
    EXPECT_NEAR(Body(child)->Position().x, 21.0f, 1e-4f);
    Body(child)->SetVelocity({0, 5});
    Steps(10);
    // 5 * 0.02 * 10 = 1 of motion on top of the local y of 2. The world pose of the body has to be
    // converted into the parent's frame, or the local x would not stay 1.
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 3.0f, 1e-3f);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 1.0f, 1e-4f);
    // The parent moved again, by a step whose only other changes are the bodies' own
    // write-backs: the world still notices that its body was carried along.
    parent->GetTransform().SetPosition({30, 0, 0});
    Steps(1);
    EXPECT_NEAR(Body(child)->Position().x, 31.0f, 1e-4f);

    // A moving body carries a collider standing below it: the write-back moves that collider's
    // transform, and the world must not take the write for its only change.
    SceneObject* carrier = MakeBox({.name = "carrier", .position = {0, -20}, .kind = Kind::Dynamic, .gravityScale = 0});
    // Static in its spec, so it has a collider but no body of its own and goes where the carrier
    // goes.
    SceneObject* rider = MakeBox({.name = "rider", .position = {0, 0}});
    rider->GetTransform().SetParent(&carrier->GetTransform(), false);
    rider->GetTransform().SetLocalPosition({0, 3, 0});
    Body(carrier)->SetVelocity({5, 0});
    Steps(10);
    const Vec2 above = Vec2(carrier->GetTransform().Position()) + Vec2(0, 3);
    // The carrier has moved by 5 * 0.02 * 10 = 1. The query then covers x from 0.95 to 1.05, clear
    // of the collider's old place, which ended at 0.5.
    ASSERT_GT(above.x, 0.5f);
    const std::vector<engine::Collider2D*> found = Physics2D::OverlapBoxAll(above, {0.1f, 0.1f});
    EXPECT_EQ(found, std::vector<engine::Collider2D*>{rider->GetComponent<engine::Collider2D>()});
}

// A listener stands in for reading the body every step: once the body sleeps, silence must mean
// that its pose and velocities are what they were. Every listener hears, not just the last one.
TEST_F(Physics2DTest, BodyListenerHearsOfEveryChangeToItsMotion) {
    struct Counter : engine::BodyListener2D {
        int heard = 0;
        void OnBodyChanged() override { ++heard; }
    } counter, other;
    SceneObject* box = MakeBox({.name = "box", .position = {0, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    Rigidbody2D* rb = Body(box);
    rb->Subscribe(&counter);
    rb->Subscribe(&other);
    // Subscribed a second time: it must still hear each change once, or its count would run ahead
    // of the other's below.
    rb->Subscribe(&counter);
    Steps(60);
    ASSERT_FALSE(rb->IsAwake());
    counter.heard = 0;
    Steps(10);
    EXPECT_EQ(counter.heard, 0) << "asleep and left alone";

    // Several of these write a value the body already has, such as a spin or gravity scale of
    // zero, and are expected to be heard all the same. The transform case reads Position
    // afterwards, which makes the body take in the moved transform without a step.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"velocity", [&] { rb->SetVelocity({0, 0}); }},
        {"spin", [&] { rb->SetAngularVelocity(0); }},
        {"position", [&] { rb->SetPosition({0, 0}); }},
        {"rotation", [&] { rb->SetRotation(0); }},
        {"kind", [&] { rb->SetKinematic(false); }},
        {"mass", [&] { rb->SetMass(2); }},
        {"gravity", [&] { rb->SetGravityScale(0); }},
        {"wake", [&] { rb->WakeUp(); }},
        {"transform", [&] { box->GetTransform().SetPosition({0.5f, 0, 0}); (void)rb->Position(); }},
        {"hidden", [&] { box->SetActive(false); }},
        {"shown", [&] { box->SetActive(true); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const int before = counter.heard;
        const int otherBefore = other.heard;
        // No step runs here, so the notice has to come from the call itself.
        change();
        EXPECT_GT(counter.heard, before);
        EXPECT_EQ(other.heard - otherBefore, counter.heard - before) << "both hear each change once";
    }
    rb->Unsubscribe(&other);
    other.heard = 0;
    rb->WakeUp();
    EXPECT_EQ(other.heard, 0) << "unsubscribed";

    // Pushed by another body: it hears while the step moves it.
    Steps(60);
    ASSERT_FALSE(rb->IsAwake());
    counter.heard = 0;
    SceneObject* ram = MakeBox({.name = "ram", .position = {3, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    // The gap is 2.5 - 1 = 1.5, and at 10 * 0.02 = 0.2 per step the ram arrives in the eighth of
    // the 20 steps.
    Body(ram)->SetVelocity({-10, 0});
    const Vec3 rest = box->GetTransform().Position();
    Steps(20);
    EXPECT_NE(box->GetTransform().Position(), rest);
    EXPECT_GT(counter.heard, 0);

    const int before = counter.heard;
    // Destroys the body alone; the object stays. The listener must hear of it, or it would go on
    // taking silence for an unchanged body.
    engine::Destroy(rb);
    Steps(1);
    EXPECT_GT(counter.heard, before) << "its body gone";
}

TEST_F(Physics2DTest, BadValuesAreRefusedAndNameTheirObject) {
    SceneObject* box = MakeBox({.name = "Block 7", .position = {1, 2}, .kind = Kind::Dynamic, .gravityScale = 0});
    Rigidbody2D* rb = Body(box);
    auto* col = box->GetComponent<BoxCollider2D>();
    auto* joint = box->AddComponent<DistanceJoint2D>();
    joint->SetEnabled(false);  // only its settings are tried here
    // A slow drift through the cases: it shows that a refused write leaves the motion going.
    rb->SetVelocity({0.5f, 0});

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"NaN velocity", [&] { rb->SetVelocity({NAN, 0}); }},
        {"infinite velocity", [&] { rb->SetVelocity({0, -INFINITY}); }},
        {"NaN position", [&] { rb->SetPosition({NAN, NAN}); }},
        {"huge position", [&] { rb->SetPosition({1e30f, 0}); }},
        {"infinite rotation", [&] { rb->SetRotation(INFINITY); }},
        {"NaN angular velocity", [&] { rb->SetAngularVelocity(NAN); }},
        {"zero mass", [&] { rb->SetMass(0); }},
        {"negative drag", [&] { rb->SetDrag(-1); }},
        {"NaN gravity scale", [&] { rb->SetGravityScale(NAN); }},
        {"negative size", [&] { col->SetSize({-1, 1}); }},
        {"NaN size", [&] { col->SetSize({1, NAN}); }},
        {"infinite offset", [&] { col->SetOffset({INFINITY, 0}); }},
        {"negative edge radius", [&] { col->SetEdgeRadius(-0.1f); }},
        {"negative friction", [&] { col->SetFriction(-1); }},
        {"negative distance", [&] { joint->SetDistance(-2); }},
        {"NaN distance", [&] { joint->SetDistance(NAN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.entries.clear();
        c.act();
        ASSERT_EQ(Errors(), 1);
        EXPECT_TRUE(Logged("'Block 7'"));
        EXPECT_TRUE(Logged("refused"));
        // One step for each case, so a bad value that slipped in would show in the body's motion.
        Steps(1);
    }
    // 16 cases with one step each: 1 + 0.5 * 0.02 * 16 = 1.16.
    EXPECT_NEAR(rb->Position().x, 1.0f + 0.5f * 0.02f * static_cast<float>(cases.size()), 1e-4f);
    EXPECT_EQ(rb->Velocity(), Vec2(0.5f, 0));
    EXPECT_EQ(rb->Mass(), 1.0f);
    EXPECT_EQ(col->Size(), Vec2(1, 1));
    EXPECT_EQ(col->EdgeRadius(), 0.0f);
    // SetDistance was called only with refused values, so the default of 1 still stands.
    EXPECT_EQ(joint->Distance(), 1.0f);

    // A transform gone bad is reported once, and the body waits where it was.
    log.entries.clear();
    const Vec2 before = rb->Position();
    box->GetTransform().SetPosition({NAN, 0, 0});
    Steps(5);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(Logged("'Block 7'"));
    // The body moves on by itself at 0.5 for 5 * 0.02 = 0.1 seconds; the NaN has not reached it.
    EXPECT_NEAR(rb->Position().x, before.x + 0.5f * 0.1f, 1e-4f);
    box->GetTransform().SetPosition({3, 3, 0});
    Steps(1);
    // A valid pose is taken up again, and the step adds 0.5 * 0.02 = 0.01.
    EXPECT_NEAR(rb->Position().x, 3.01f, 1e-4f);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(Physics2DTest, CopiesCarrySettingsAndGetBodiesOfTheirOwn) {
    SceneObject* original = engine::World::Get().CreateTemplate("Pair");
    {
        engine::BuildScope scope;
        for (const char* name : {"left", "right"}) {
            SceneObject* o = engine::CreateObject(name, &original->GetTransform());
            // Left goes to -1 and right to 1, a distance of 2 that equals the rope's length, so it
            // is taut from the start.
            o->GetTransform().SetLocalPosition({name[0] == 'l' ? -1.0f : 1.0f, 0, 0});
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->SetGravityScale(0);
            rb->SetMass(2.5f);
            // The right block is kinematic and so an anchor that the rope cannot drag along.
            rb->SetKinematic(name[0] == 'r');
            o->AddComponent<BoxCollider2D>()->SetEdgeRadius(0.1f);
        }
        SceneObject* left = original->FindChild("left");
        auto* joint = left->AddComponent<DistanceJoint2D>();
        // Points at a body inside the template; a copy must point at its own right block instead.
        joint->SetConnectedBody(original->FindChild("right")->GetComponent<Rigidbody2D>());
        joint->SetDistance(2);
        joint->SetMaxDistanceOnly(true);
    }
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10).empty()) << "templates take no part";

    SceneObject* a = engine::Instantiate(*original, Vec3(0, 0, 0), engine::QuatIdentity());
    SceneObject* b = engine::Instantiate(*original, Vec3(0, 5, 0), engine::QuatIdentity());
    for (SceneObject* copy : {a, b}) {
        SceneObject* left = copy->FindChild("left");
        SceneObject* right = copy->FindChild("right");
        auto* joint = left->GetComponent<DistanceJoint2D>();
        EXPECT_EQ(joint->ConnectedBody(), right->GetComponent<Rigidbody2D>()) << "points inside its copy";
        EXPECT_TRUE(joint->IsActing());
        EXPECT_TRUE(joint->MaxDistanceOnly());
        EXPECT_EQ(Body(left)->Mass(), 2.5f);
        EXPECT_TRUE(Body(right)->IsKinematic());
        EXPECT_EQ(left->GetComponent<BoxCollider2D>()->EdgeRadius(), 0.1f);
    }
    EXPECT_EQ(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10).size(), 2u);
    EXPECT_EQ(Physics2D::RaycastAll({-5, 5}, {1, 0}, 10).size(), 2u);

    // Each copy moves alone. The rope is taut: pulling away, the left block stays at its end.
    a->FindChild("left")->AddComponent<Pusher>()->velocity = {-5, 0};
    Steps(50);
    // The anchor at 1 less the rope's 2. Unheld, the block would be 5 further to the left.
    EXPECT_NEAR(a->FindChild("left")->GetTransform().Position().x, -1.0f, 0.03f);
    EXPECT_EQ(b->FindChild("left")->GetTransform().Position(), Vec3(-1, 5, 0));

    // Destroying a copy takes its bodies away with it.
    engine::Destroy(a);
    Steps(1);
    EXPECT_EQ(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10).size(), 0u);
    EXPECT_EQ(Physics2D::RaycastAll({-5, 5}, {1, 0}, 10).size(), 2u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Physics2DTest, CollidersJoinTheBodyOfTheirObjectWhicheverComesFirst) {
    SceneObject* o;
    {
        engine::BuildScope scope;
        o = engine::CreateObject("late body");
        o->AddComponent<BoxCollider2D>();
        o->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    }
    EXPECT_EQ(o->GetComponent<BoxCollider2D>()->AttachedRigidbody(), Body(o));
    SceneObject* p = engine::CreateObject("added later");
    p->GetTransform().SetPosition({5, 0, 0});
    auto* col = p->AddComponent<BoxCollider2D>();
    EXPECT_EQ(col->AttachedRigidbody(), nullptr) << "static at first";
    auto* rb = p->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    EXPECT_EQ(col->AttachedRigidbody(), rb);
    rb->SetVelocity({1, 0});
    Steps(50);
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10);
    // The ray starts inside the first object's box, which is therefore hit 0; the later one is hit
    // 1.
    ASSERT_EQ(hits.size(), 2u);
    // 5 + 1 * 0.02 * 50 - 0.5 = 5.5, the left face after a second of motion.
    EXPECT_NEAR(hits[1].Point.x, 5.5f, 1e-3f) << "the collider moved with its body";

    // Without its body it stands alone again where it was.
    engine::Destroy(rb);
    Steps(1);
    // Only the body was destroyed; object and collider are still there to be asked.
    EXPECT_EQ(col->AttachedRigidbody(), nullptr);
    hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[1].Point.x, 5.52f, 1e-3f) << "one more step ran before the destroy";
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace physicstest
