// 3D bodies and rays: the finger's pick and the flying items.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"

namespace {

using engine::BoxCollider;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// Builds small scenes of boxes and spheres and checks what casts and steps make of them. A Thing
// describes one object, Make turns it into a scene object with its collider and, if asked, a body,
// and the fixture then either moves time on with Steps or sends a ray with Cast. Cast answers with
// a name, so a wrong hit shows in the failure message as the object that was struck. Many expected
// values are worked out by hand from positions, sizes and the 0.02 s step, so changing one of
// these means working them out again.
enum class Body { None, Dynamic, Kinematic };

// The defaults describe a unit box at the origin with a collider and no body. The tests fill it
// with designated initializers, which must follow the order of declaration, so moving a field here
// breaks the calls that name it.
struct Thing {
    std::string name;
    Vec3 position{0, 0, 0};
    Body body = Body::None;
    bool sphere = false;
    Vec3 size{1, 1, 1};  // a sphere's radius is size.x / 2
    int layer = 0;
    bool gravity = true;
};

// The build scope stays open until the return, so the object, its body and its collider are all
// added and set up inside it.
SceneObject* Make(const Thing& t) {
    engine::BuildScope scope;
    SceneObject* o = engine::CreateObject(t.name);
    o->GetTransform().SetPosition(t.position);
    o->SetLayer(t.layer);
    if (t.body != Body::None) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(t.body == Body::Kinematic);
        rb->SetUseGravity(t.gravity);
    }
    // A sphere takes only size.x, as a diameter: the default size of 1 gives a radius of 0.5, and
    // y and z are ignored.
    if (t.sphere) o->AddComponent<SphereCollider>()->SetRadius(t.size.x * 0.5f);
    else o->AddComponent<BoxCollider>()->SetSize(t.size);
    return o;
}

class Physics3DTest : public enginetest::EngineTest {
protected:
    // The expected figures count one physics step to each frame of 0.02 s, so 50 steps make one
    // second.
    static void Steps(int n) { Frames(n, 0.02); }
    int Errors() const { return log.Count(engine::LogType::Error); }
    // Turns a cast into the name of the object hit, or "nothing" on a miss, which is why no test
    // object may bear that name. The hit is copied out before the result is looked at, so a
    // caller's out is overwritten on a miss too.
    static std::string Cast(Vec3 origin, Vec3 direction, float distance = INFINITY,
                            int mask = Physics::DefaultRaycastLayers, RaycastHit* out = nullptr) {
        RaycastHit hit;
        const bool any = Physics::Raycast({origin, direction}, hit, distance, mask);
        if (out) *out = hit;
        return any ? hit.Collider->Object().Name() : std::string("nothing");
    }
};

TEST_F(Physics3DTest, RayFindsTheNearestColliderItMayHit) {
    Make({.name = "far", .position = {0, 0, 9}});
    Make({.name = "ball", .position = {0, 0, 6}, .body = Body::Kinematic, .sphere = true});
    SceneObject* near = Make({.name = "near", .position = {0, 0, 3}, .body = Body::Dynamic, .gravity = false});
    Make({.name = "aside", .position = {3, 0, 1}});
    Make({.name = "hidden from rays", .position = {0, 0, 1.5f}, .layer = Physics::IgnoreRaycastLayer});

    struct Case {
        const char* what;
        Vec3 origin, direction;
        float distance;
        int mask;
        std::string name;
        float at;  // distance of the hit
    };
    // The ray from z = 3.2 starts within the near box (2.5 to 3.5), which must not count, so it
    // goes on to the ball at 5.5, 2.3 away. The backward ray from 20 meets the rear face of the
    // far box at 9.5, hence 10.5. The sideways ray runs from x = -5 to 2.5, hence 7.5.
    const std::vector<Case> cases = {
        {"nearest of a row", {0, 0, 0}, {0, 0, 1}, INFINITY, Physics::DefaultRaycastLayers, "near", 2.5f},
        {"any length of direction", {0, 0, 0}, {0, 0, 40}, 100, Physics::DefaultRaycastLayers, "near", 2.5f},
        {"all layers", {0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, "hidden from rays", 1.0f},
        {"too short", {0, 0, 0}, {0, 0, 1}, 2.0f, Physics::DefaultRaycastLayers, "nothing", 0},
        {"from inside a box, the next one", {0, 0, 3.2f}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, "ball", 2.3f},
        {"a sphere", {0, 0, 4.5f}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, "ball", 1.0f},
        {"backwards", {0, 0, 20}, {0, 0, -1}, 100, Physics::DefaultRaycastLayers, "far", 10.5f},
        {"sideways", {-5, 0, 1}, {1, 0, 0}, 100, Physics::DefaultRaycastLayers, "aside", 7.5f},
        {"past them all", {0, 5, 0}, {0, 0, 1}, 100, Physics::AllLayers, "nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_EQ(Cast(c.origin, c.direction, c.distance, c.mask, &hit), c.name);
        // A miss has no collider, and the checks below would dereference it.
        if (c.name == "nothing") continue;
        EXPECT_NEAR(hit.Distance, c.at, 1e-3f);
        // Distances are in world units whatever the length of the direction: (0, 0, 40) must still
        // report 2.5, so the expected point is built from the unit vector.
        const Vec3 dir = glm::normalize(c.direction);
        EXPECT_NEAR(glm::distance(hit.Point, c.origin + dir * c.at), 0.0f, 1e-3f);
        // Holds because each ray in the table that hits something meets its surface head on; a
        // slanted ray would need an expected normal of its own.
        EXPECT_NEAR(glm::dot(hit.Normal, -dir), 1.0f, 1e-3f);
        EXPECT_EQ(hit.Rigidbody, hit.Collider->AttachedRigidbody());
    }
    RaycastHit hit;
    Cast({0, 0, 0}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, &hit);
    EXPECT_EQ(hit.Rigidbody, near->GetComponent<Rigidbody>());

    // Disabled or hidden: gone from the casts until back.
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step is run between the change and the cast, so the cast itself must already see it.
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}), "ball");
    near->GetComponent<BoxCollider>()->SetEnabled(true);
    near->SetActive(false);
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}), "ball");
    near->SetActive(true);
    EXPECT_EQ(Cast({0, 0, 0}, {0, 0, 1}), "near");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Physics3DTest, TheFingerPicksTheBlockUnderItThroughTheCamera) {
    // Blocks on the board plane with their pointer targets on a child, as the templates have.
    engine::Screen::SetSize(1080, 1920);
    engine::Camera* cam;
    std::vector<SceneObject*> blocks;
    {
        engine::BuildScope scope;
        SceneObject* c = engine::CreateObject("camera");
        c->GetTransform().SetPosition({0, 0, -20});
        cam = c->AddComponent<engine::Camera>();
        cam->IsMain = true;
        for (int i = 0; i < 4; ++i) {
            SceneObject* b = engine::CreateObject("block " + std::to_string(i));
            // Gives x = -3, -1, 1 and 3 with y alternating between -1.5 and 1.5. Blocks 1.4 wide
            // then never overlap, and each ray has one possible target.
            b->GetTransform().SetPosition({i * 2.0f - 3.0f, i % 2 ? 1.5f : -1.5f, 0});
            b->GetTransform().SetLocalScale({1.4f, 1.4f, 1.4f});
            SceneObject* target = engine::CreateObject("target", &b->GetTransform());
            target->AddComponent<BoxCollider>();
            blocks.push_back(b);
        }
    }
    for (SceneObject* b : blocks) {
        // Aims off the centre but inside the block, whose half width is 0.7, so a mirrored or
        // shifted axis in the camera's conversions would not go unnoticed as it might at the
        // centre.
        const Vec3 screen = cam->WorldToScreenPoint(b->GetTransform().Position() + Vec3(0.4f, -0.4f, 0));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(screen), hit, 100));
        EXPECT_EQ(&hit.Collider->Object(), b->FindChild("target"));
        // The target's own box is one unit deep, and the parent's scale of 1.4 puts its front face
        // at -0.5 * 1.4 = -0.7.
        EXPECT_NEAR(hit.Point.z, -0.7f, 1e-3f) << "the scaled face towards the camera";
    }
    // A block moved by code takes its target along before the next step.
    blocks[0]->GetTransform().SetPosition({0, 6, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint({0, 6, 0})), hit, 100));
    EXPECT_EQ(&hit.Collider->Object(), blocks[0]->FindChild("target"));
    // The place the block has left must be empty too, or the collider would have been found at
    // both.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint({-3, -1.5f, 0})), hit, 100));
}

TEST_F(Physics3DTest, DynamicBodiesFallSpinAndTakeVelocityChanges) {
    SceneObject* faller = Make({.name = "faller", .position = {0, 10, 0}, .body = Body::Dynamic, .sphere = true});
    SceneObject* floater = Make({.name = "floater", .position = {5, 10, 0}, .body = Body::Dynamic, .gravity = false});
    SceneObject* item = Make({.name = "item", .position = {10, 0, 0}, .body = Body::Dynamic, .gravity = false});
    // After one second the speed is 50 * 0.02 * 9.81 = 9.81 and the drop is about 5.003. The
    // continuous formula gives 4.905, which the tolerance of 1e-3 tells apart, so another way of
    // integrating fails here.
    Steps(50);
    // Semi-implicit steps of 0.02 s: after n steps the fall is g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(faller->GetTransform().Position().y, 10 - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(faller->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floater->GetTransform().Position(), Vec3(5, 10, 0));

    // As a merge launches an item: a velocity, then a change of velocity, then a spin.
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    rb->SetVelocity({0.5f, 0.25f, 0});
    rb->AddVelocityChange({0, 0, -5});
    EXPECT_EQ(rb->Velocity(), Vec3(0.5f, 0.25f, 0)) << "the change waits for the step";
    rb->SetAngularVelocity({150, 0, 0});
    EXPECT_NEAR(glm::length(rb->AngularVelocity()), 7.0f, 1e-4f) << "held to the spin limit";
    Steps(1);
    const Vec3 v = rb->Velocity();
    // The change is added to the velocity set before it: x keeps its 0.5 while z goes from 0 to
    // -5.
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, -5.0f, 1e-5f);
    // With the step above this makes 50, one second of travel: 5 along z and 0.5 along x. The
    // tolerance on z is just over one step's travel of 0.1.
    Steps(49);
    const Vec3 p = item->GetTransform().Position();
    EXPECT_NEAR(p.z, -5.0f, 0.11f);
    EXPECT_NEAR(p.x, 10.5f, 0.02f);
    // The range of 360 lets any ordinary angle pass; NaN fails, since no comparison with it is
    // true.
    EXPECT_NEAR(engine::EulerAngles(item->GetTransform().Rotation()).x, 0.0f, 360.0f) << "finite";
    EXPECT_GT(std::fabs(glm::angle(item->GetTransform().Rotation())), 0.1f) << "it spun";

    // Drag: 1 / (1 + dt drag) per step.
    rb->SetDrag(2);
    rb->SetAngularVelocity({0, 0, 0});
    rb->SetVelocity({0, 0, 4});
    // Leaves 4 / 1.04^25, about 1.50. A smooth exponential decay over the same half second would
    // leave about 1.47 and fail.
    Steps(25);
    EXPECT_NEAR(rb->Velocity().z, 4 * std::pow(1 / (1 + 0.02f * 2), 25.0f), 1e-3f);
}

TEST_F(Physics3DTest, KinematicBodiesRideTheirTransformAndSwitchInPlace) {
    SceneObject* block;
    {
        engine::BuildScope scope;
        block = engine::CreateObject("block");
    }
    SceneObject* item = Make({.name = "item", .position = {0, 0, 0}, .body = Body::Kinematic});
    // The block has no collider, so the later cast through its position can only find the item.
    item->GetTransform().SetParent(&block->GetTransform(), false);
    item->GetTransform().SetLocalPosition({0, 0, -0.5f});
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    Steps(10);
    EXPECT_EQ(item->GetTransform().Position(), Vec3(0, 0, -0.5f)) << "no gravity on a kinematic body";
    block->GetTransform().SetPosition({4, 2, 0});
    EXPECT_EQ(Cast({4, 2, -10}, {0, 0, 1}), "item") << "the collider came along";
    Steps(1);
    EXPECT_EQ(item->GetTransform().Position(), Vec3(4, 2, -0.5f));

    // Made dynamic where it is, it starts falling from there.
    item->GetTransform().SetParent(nullptr, true);
    rb->SetKinematic(false);
    EXPECT_FALSE(rb->IsKinematic());
    // One step of gravity drops it 9.81 * 0.02 * 0.02, about 0.004, to y = 1.996. The bounds of
    // 1.99 and 2 thus allow the first step of a fall from rest and little more.
    Steps(1);
    EXPECT_NEAR(item->GetTransform().Position().x, 4.0f, 1e-5f);
    EXPECT_LT(item->GetTransform().Position().y, 2.0f);
    EXPECT_GT(item->GetTransform().Position().y, 1.99f);
}

// As on a resting board: pick boxes alone in the world, every item's body out of it in its block.
// The boxes still move with their blocks for the finger, and a body let out falls at once.
TEST_F(Physics3DTest, AWorldOfCollidersAloneKeepsTheirPlacesAndStepsABodyLetIn) {
    SceneObject* box = Make({.name = "pick box", .position = {0, 0, 0}});
    SceneObject* item = Make({.name = "item", .position = {5, 0, 0}, .body = Body::Dynamic, .sphere = true});
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    // The second round takes out a body that has already fallen and been let back in. The box goes
    // to y = 3 and then to 6, and each time the place it left, 0 and then 3, must be empty.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Body and collider are switched separately, and both must be off for the pick box to be
        // alone in the world.
        rb->SetEnabled(false);
        item->GetComponent<SphereCollider>()->SetEnabled(false);
        Steps(5);
        box->GetTransform().SetPosition({0, 3.0f * static_cast<float>(round + 1), 0});
        Steps(1);
        EXPECT_EQ(Cast({0, 3.0f * static_cast<float>(round + 1), -10}, {0, 0, 1}), "pick box");
        EXPECT_EQ(Cast({0, 3.0f * static_cast<float>(round), -10}, {0, 0, 1}), "nothing");

        rb->SetEnabled(true);
        item->GetComponent<SphereCollider>()->SetEnabled(true);
        // Read after both are enabled, so only the step that follows can account for the drop.
        const float y = item->GetTransform().Position().y;
        Steps(1);
        EXPECT_LT(item->GetTransform().Position().y, y) << "let back in, it falls on the next step";
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Physics3DTest, BodiesRestOnCollidersUnlessTheirLayersIgnoreEachOther) {
    Make({.name = "floor", .position = {0, -0.5f, 0}, .size = {20, 1, 20}, .layer = 8});
    SceneObject* box = Make({.name = "box", .position = {-2, 2, 0}, .body = Body::Dynamic});
    SceneObject* ghost = Make({.name = "ghost", .position = {2, 2, 0}, .body = Body::Dynamic, .layer = 9});
    // Set before the first step, while both bodies are still in the air. The pair is given as (8,
    // 9) and asked for as (9, 8), as the order must not matter. The box stays on layer 0 and still
    // meets the floor.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(100);
    // The floor's top is at y = 0 (centre -0.5, height 1), so a unit box rests with its centre at
    // 0.5. The ghost falls freely for two seconds, nearly 20 units, far past -5.
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->GetTransform().Position().y, -5.0f);
}

TEST_F(Physics3DTest, BadValuesAreRefusedAndNameTheirObject) {
    SceneObject* item = Make({.name = "Item 3", .position = {0, 0, 0}, .body = Body::Dynamic, .gravity = false});
    SceneObject* ball = Make({.name = "Item 3 ball", .position = {5, 0, 0}, .sphere = true});
    Rigidbody* rb = item->GetComponent<Rigidbody>();
    // A steady speed without gravity serves as a probe: any refused call that still touched the
    // motion would show in the distance covered.
    rb->SetVelocity({1, 0, 0});
    struct Case {
        const char* what;
        std::function<void()> act;
        // Text the error must contain. The closing quote matters: 'Item 3' does not match a
        // message about 'Item 3 ball'. A cast belongs to no object, so its errors are known by the
        // word Raycast.
        const char* needle;
    };
    RaycastHit hit;
    const std::vector<Case> cases = {
        {"NaN velocity", [&] { rb->SetVelocity({NAN, 0, 0}); }, "'Item 3'"},
        {"infinite angular velocity", [&] { rb->SetAngularVelocity({0, INFINITY, 0}); }, "'Item 3'"},
        {"NaN velocity change", [&] { rb->AddVelocityChange({0, 0, NAN}); }, "'Item 3'"},
        {"zero mass", [&] { rb->SetMass(0); }, "'Item 3'"},
        {"negative drag", [&] { rb->SetDrag(-1); }, "'Item 3'"},
        {"negative box size", [&] { item->GetComponent<BoxCollider>()->SetSize({1, -1, 1}); }, "'Item 3'"},
        {"NaN radius", [&] { ball->GetComponent<SphereCollider>()->SetRadius(NAN); }, "'Item 3 ball'"},
        {"zero-length ray", [&] { Physics::Raycast({{0, 0, -5}, {0, 0, 0}}, hit); }, "Raycast"},
        {"NaN ray", [&] { Physics::Raycast({{NAN, 0, -5}, {0, 0, 1}}, hit); }, "Raycast"},
        {"NaN distance", [&] { Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit, NAN); }, "Raycast"},
        {"negative distance", [&] { Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit, -1); }, "Raycast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.entries.clear();
        c.act();
        // Must stop the test on failure, because the next lines read the first entry, and an empty
        // log has none.
        ASSERT_EQ(Errors(), 1);
        EXPECT_NE(log.entries[0].second.find(c.needle), std::string::npos) << log.entries[0].second;
        EXPECT_NE(log.entries[0].second.find("refused"), std::string::npos);
        Steps(1);
    }
    // One step per case at speed 1 gives 11 * 0.02 = 0.22, which holds only if no refused value
    // changed the velocity, at once or in the following step.
    EXPECT_NEAR(item->GetTransform().Position().x, 0.02f * static_cast<float>(cases.size()), 1e-4f);
    EXPECT_EQ(rb->Mass(), 1.0f);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->Radius(), 0.5f);

    // A transform gone bad: reported once, the body waits, and carries on once it is sound.
    log.entries.clear();
    item->GetTransform().SetPosition({0, INFINITY, 0});
    Steps(3);
    // Three steps with the same bad transform must give one error, not one for each step.
    EXPECT_EQ(Errors(), 1);
    item->GetTransform().SetPosition({0, 0, 0});
    Steps(1);
    // The velocity of 1 set at the start has outlived the bad transform, so one step moves the
    // body 0.02.
    EXPECT_NEAR(item->GetTransform().Position().x, 0.02f, 1e-4f);
    EXPECT_EQ(Cast({0, 0, -5}, {0, 0, 1}), "Item 3");
}

TEST_F(Physics3DTest, CopiesOfATemplateGetBodiesOfTheirOwn) {
    SceneObject* original = engine::World::Get().CreateTemplate("Item");
    {
        engine::BuildScope scope;
        auto* rb = original->AddComponent<Rigidbody>();
        rb->SetMass(3);
        rb->SetUseGravity(false);
        rb->SetDrag(0.5f);
        // The collider sits on a child and the body on the root, so each copy must link its own
        // child to its own body, not to the template's.
        SceneObject* model = engine::CreateObject("model", &original->GetTransform());
        model->AddComponent<SphereCollider>()->SetRadius(0.25f);
    }
    EXPECT_EQ(Cast({0, 0, -5}, {0, 0, 1}), "nothing") << "templates take no part";
    SceneObject* a = engine::Instantiate(*original, Vec3(0, 0, 0), engine::QuatIdentity());
    SceneObject* b = engine::Instantiate(*original, Vec3(3, 0, 0), engine::QuatIdentity());
    for (SceneObject* copy : {a, b}) {
        auto* rb = copy->GetComponent<Rigidbody>();
        EXPECT_EQ(rb->Mass(), 3.0f);
        EXPECT_FALSE(rb->UseGravity());
        EXPECT_EQ(copy->FindChild("model")->GetComponent<SphereCollider>()->AttachedRigidbody(), rb);
    }
    // Only one copy is pushed; if the two shared a body or its state, the other would leave (3, 0,
    // 0).
    a->GetComponent<Rigidbody>()->SetVelocity({0, 1, 0});
    Steps(10);
    EXPECT_GT(a->GetTransform().Position().y, 0.1f);
    EXPECT_EQ(b->GetTransform().Position(), Vec3(3, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{3, 0, -5}, {0, 0, 1}}, hit));
    // From z = -5 to the near side of a sphere of radius 0.25 is 4.75, so the copy has kept the
    // template's radius.
    EXPECT_NEAR(hit.Distance, 4.75f, 1e-3f);
    EXPECT_EQ(hit.Rigidbody, b->GetComponent<Rigidbody>());
    engine::Destroy(b);
    // The cast follows a step, so this checks that the collider is gone by then, not that it goes
    // within the Destroy call.
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({{3, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
