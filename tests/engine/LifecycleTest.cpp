/*
 * Tests the life of scene objects and components, then transforms and rotation maths. Probe notes
 * each step it receives in a shared list under its own tag, so a test runs some frames and
 * compares the exact sequence. Creation, enabling and disabling happen inside the call that causes
 * them, while destruction waits for the end of a frame, so many tests step once before checking.
 * The frame time matters too: 0.02 gives one physics step and 0.0 gives none, while updates run in
 * both.
 */
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "engine/core/World.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string> g_calls;

class Probe : public ComponentT<Probe> {
public:
    std::string tag = "p";
    bool destroySelfOnUpdate = false;

protected:
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override {
        g_calls.push_back(tag + ".update");
        // Only marks the object: the rest of the frame still runs with it alive.
        if (destroySelfOnUpdate) Destroy(&Object());
    }
    void OnPhysicsStep() override { g_calls.push_back(tag + ".physics"); }
    void OnLateUpdate() override { g_calls.push_back(tag + ".late"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

class Holder : public ComponentT<Holder> {
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Probe> probe;
    // Called for a copy made by Instantiate. A reference to something inside the copied tree is
    // turned to its counterpart in the copy, and one to something outside is kept. A reference
    // left out here would still point into the original.
    void RemapRefs(RefRemapper& r) override {
        r(inside);
        r(outside);
        r(probe);
    }
};

class Spawner : public ComponentT<Spawner> {
public:
    const SceneObject* original = nullptr;

protected:
    void OnUpdate() override {
        if (original) {
            Instantiate(*original);
            // Cleared so that later frames make no further copies.
            original = nullptr;
        }
    }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Done after the reset, so steps noted while old objects are torn down do not leak into
        // this test.
        g_calls.clear();
    }
    static Probe* MakeProbe(const std::string& name, Transform* parent = nullptr) {
        auto* p = CreateObject(name, parent)->AddComponent<Probe>();
        // On a shown object outside a BuildScope, create and enable have already run inside
        // AddComponent and were noted under the default "p". Tests that compare those two steps
        // therefore build in a scope or under a hidden parent.
        p->tag = name;
        return p;
    }
};

TEST_F(LifecycleTest, BuiltObjectsRunEveryStepInOrderAndTearDownOnDestroy) {
    Probe* a;
    {
        BuildScope scope;
        a = MakeProbe("a");
        MakeProbe("b", &a->GetTransform());
        EXPECT_TRUE(g_calls.empty()) << "nothing runs before the build closes";
    }
    // Closing the scope takes one component at a time: the parent is created and enabled before
    // the child is created.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    g_calls.clear();
    Frames(1, 0.02);  // exactly one physics step
    // Each step runs through all components before the next begins, so both starts come before the
    // first physics step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.physics", "b.physics",
                                                 "a.update", "b.update", "a.late", "b.late"}));
    g_calls.clear();
    Destroy(&a->Object());
    EXPECT_TRUE(g_calls.empty()) << "destroy waits for the end of the frame";
    Frames(1, 0.0);
    // The doomed objects still get a full update and late update. The whole subtree is then
    // disabled before its first destroy, so b is still there while a is being disabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late",
                                                 "a.disable", "b.disable", "a.destroy",
                                                 "b.destroy"}));
    EXPECT_EQ(World::Get().ComponentCount(), 0u);
}

TEST_F(LifecycleTest, HiddenObjectsGetNoStepsAndDeferCreationUntilShown) {
    SceneObject* parent = CreateObject("parent");
    parent->SetActive(false);
    Probe* child = MakeProbe("c", &parent->GetTransform());
    Frames(3, 0.02);
    EXPECT_TRUE(g_calls.empty());
    // The child's own flag stays true under a hidden parent; what counts for its steps is the
    // state of the whole chain.
    EXPECT_FALSE(child->Object().IsActiveInHierarchy());
    EXPECT_TRUE(child->Object().ActiveSelf());

    parent->SetActive(true);
    // Showing the parent makes up for the deferred creation within the call, before a frame runs.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    Frames(1, 0.0);
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable", "c.start", "c.update",
                                                 "c.late", "c.disable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStepped) {
    Probe* p;
    {
        BuildScope scope;
        p = MakeProbe("d");
        // Still inside the scope, so the component is already disabled when its creation comes.
        // Create runs anyway, while enable and start wait for SetEnabled(true).
        p->SetEnabled(false);
    }
    Frames(2, 0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d.create"}));
    p->SetEnabled(true);
    Frames(1, 0.0);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"d.create", "d.enable", "d.start", "d.update", "d.late"}));
}

TEST_F(LifecycleTest, RefTurnsFalseOnlyAfterTheDeferredDestroy) {
    Probe* p = MakeProbe("r");
    SceneObject* child = CreateObject("child", &p->GetTransform());
    Ref<Probe> ref(p);
    Ref<SceneObject> childRef(child);
    // A reference converted to the base type follows the same component and must turn false with
    // it.
    Ref<Component> base = ref;
    p->destroySelfOnUpdate = true;
    // After this frame p and child point to destroyed objects, so only the references may be
    // asked.
    Frames(1, 0.0);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_FALSE(childRef) << "the subtree goes with its root";
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}

// Answers looked up among an object's components are kept against this version alone.
TEST_F(LifecycleTest, ComponentListVersionMovesWhenAnyObjectGainsOrLosesAComponent) {
    Probe* p = MakeProbe("v");
    // One number for all objects. The test only asks whether it differs, not by how much.
    auto version = SceneObject::ComponentListVersion();
    Frames(2, 0.0);
    EXPECT_EQ(SceneObject::ComponentListVersion(), version) << "steps alone leave it";
    Probe* second = p->Object().AddComponent<Probe>();
    EXPECT_NE(SceneObject::ComponentListVersion(), version) << "gained";
    version = SceneObject::ComponentListVersion();
    // Destroys the component alone; its object and the first probe stay.
    Destroy(second);
    Frames(1, 0.0);
    EXPECT_NE(SceneObject::ComponentListVersion(), version) << "lost";
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndRemapsReferencesInsideIt) {
    SceneObject* outside = CreateObject("outside");
    // The template and what is built under it never receive steps, yet their components can be
    // read and copied.
    SceneObject* tmpl = World::Get().CreateTemplate("Widget");
    Probe* probe;
    Holder* holder;
    {
        BuildScope scope;
        holder = tmpl->AddComponent<Holder>();
        SceneObject* inner = CreateObject("inner", &tmpl->GetTransform());
        inner->GetTransform().SetLocalPosition({1, 2, 3});
        inner->SetLayer(5);
        probe = inner->AddComponent<Probe>();
        // The copy takes over this tag before its creation runs, so its steps are noted as "copy"
        // without a BuildScope around Instantiate.
        probe->tag = "copy";
        holder->inside = inner;
        holder->outside = outside;
        holder->probe = probe;
    }
    EXPECT_TRUE(g_calls.empty()) << "templates never run";

    SceneObject* copy = Instantiate(*tmpl);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.create", "copy.enable"}))
        << "an active copy is created inside the call";
    auto* h = copy->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    SceneObject* innerCopy = copy->FindChild("inner");
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_EQ(h->inside.Get(), innerCopy);
    EXPECT_EQ(h->probe.Get(), innerCopy->GetComponent<Probe>());
    EXPECT_EQ(h->outside.Get(), outside) << "references outside the tree are kept";
    EXPECT_EQ(innerCopy->Layer(), 5);
    EXPECT_EQ(innerCopy->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(holder->inside.Get(), tmpl->FindChild("inner")) << "the original is untouched";

    // A copy of a live copy works the same way, and an inactive original gives an inactive copy.
    innerCopy->SetActive(false);
    // Drops the disable that hiding the inner object has just noted.
    g_calls.clear();
    SceneObject* second = Instantiate(*copy);
    EXPECT_FALSE(second->FindChild("inner")->ActiveSelf());
    // The hidden inner copy has its creation deferred, so its probe notes nothing.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(second->GetComponent<Holder>()->probe.Get(),
              second->FindChild("inner")->GetComponent<Probe>());
}

TEST_F(LifecycleTest, CopyMadeDuringUpdateStartsInTheSameFrameAndUpdatesFromTheNext) {
    SceneObject* tmpl = World::Get().CreateTemplate("P");
    tmpl->AddComponent<Probe>()->tag = "n";
    // Setting the original after AddComponent is early enough, as it is first read in the update
    // of the next frame.
    CreateObject("spawner")->AddComponent<Spawner>()->original = tmpl;
    Frames(1, 0.0);
    // No "n.update": the copy appears while the updates of this frame are under way. It still gets
    // its start and its late update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.create", "n.enable", "n.start", "n.late"}));
    g_calls.clear();
    Frames(1, 0.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.update", "n.late"}));
}

TEST_F(LifecycleTest, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    struct Thrower : ComponentT<Thrower> {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    // Created before "after", so the throw comes ahead of the update that must still run.
    CreateObject("t")->AddComponent<Thrower>();
    MakeProbe("after");
    Frames(1, 0.0);
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "after.update"), g_calls.end());
}

TEST(TransformTest, WorldPlacementFollowsParentsAndReparentingKeepsWorldOrLocal) {
    // There is no fixture here, so the test resets the engine itself at both ends.
    engine::ResetEngine();
    SceneObject* p = CreateObject("p");
    SceneObject* c = CreateObject("c", &p->GetTransform());
    Transform& pt = p->GetTransform();
    Transform& ct = c->GetTransform();
    pt.SetLocalPosition({10, 0, 0});
    pt.SetLocalEulerAngles({0, 0, 90});
    pt.SetLocalScale({2, 2, 2});
    ct.SetLocalPosition({1, 0, 0});
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
    // The local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0), and moves with the parent to
    // (10, 2, 0).
    EXPECT_TRUE(near(ct.Position(), {10, 2, 0}));  // rotated a quarter turn about z, doubled
    EXPECT_NEAR(ct.EulerAngles().z, 90.0f, 1e-3f);

    ct.SetParent(nullptr, true);
    EXPECT_TRUE(near(ct.Position(), {10, 2, 0}));
    EXPECT_TRUE(near(ct.LossyScale(), {2, 2, 2}));
    ct.SetParent(&pt, false);
    // Without a parent, local and world were equal, so (10, 2, 0) is now read relative to p. The
    // world position becomes (6, 20, 0): doubled to (20, 4, 0), turned to (-4, 20, 0), then moved
    // by 10.
    EXPECT_TRUE(near(ct.LocalPosition(), {10, 2, 0})) << "local values kept";
    ct.SetPosition({0, 0, 5});
    EXPECT_TRUE(near(ct.Position(), {0, 0, 5}));
    EXPECT_EQ(c->GetScene(), p->GetScene());
    engine::ResetEngine();
}

// Bodies, colliders, blocks and links drop what they worked out from a placement when they hear
// it changed, so every observer of a transform must hear of every way its world placement can
// change once it has caught up (read the placement), and of nothing else. Any number observe
// one transform: a second observer must not silence the first.
TEST(TransformTest, EveryObserverHearsEveryChangeOfTheWorldPlacementOnceCaughtUp) {
    struct Counter : TransformObserver {
        int heard = 0;
        void OnTransformChanged() override { ++heard; }
    };
    engine::ResetEngine();
    Transform& root = CreateObject("root")->GetTransform();
    Transform& mid = CreateObject("mid", &root)->GetTransform();
    Transform& leaf = CreateObject("leaf", &mid)->GetTransform();
    Transform& other = CreateObject("other")->GetTransform();
    Counter first, second, onMid;
    leaf.Subscribe(&first);
    leaf.Subscribe(&second);
    leaf.Subscribe(&second);  // once is enough
    mid.Subscribe(&onMid);
    // Observers are told of a change only after the placement has been read, so each check reads
    // it first.
    auto catchUp = [&] {
        (void)leaf.LocalToWorld();
        (void)mid.LocalToWorld();
    };
    // Run in this order, each on the state the previous one left: the last entry undoes the new
    // parent set just before it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"own position", [&] { leaf.SetLocalPosition({1, 0, 0}); }},
        {"own rotation", [&] { leaf.SetRotation(engine::Euler(0, 0, 30)); }},
        {"own scale", [&] { leaf.SetLocalScale({2, 2, 2}); }},
        {"own world pose", [&] { leaf.SetPositionAndRotation({1, 2, 0}, engine::Euler(0, 0, 10)); }},
        {"parent", [&] { mid.SetLocalPosition({0, 1, 0}); }},
        {"grandparent", [&] { root.SetLocalEulerAngles({0, 0, 45}); }},
        {"new parent", [&] { leaf.SetParent(&root, true); }},
        {"back under the old one", [&] { leaf.SetParent(&mid, false); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        catchUp();
        const int a = first.heard, b = second.heard;
        change();
        EXPECT_GT(first.heard, a);
        // Compares the two rises and not a fixed count, so a change may notify more than once as
        // long as both hear it equally.
        EXPECT_EQ(second.heard - b, first.heard - a) << "both hear it, the twice-subscribed one once";
    }
    {
        SCOPED_TRACE("grandparent twice, not caught up between");
        catchUp();
        const int a = first.heard;
        root.SetLocalPosition({3, 0, 0});
        EXPECT_GT(first.heard, a);
        root.SetLocalPosition({4, 0, 0});  // it knows already: its placement is yet to be read
        catchUp();
        // Taken after catching up, so the silent or repeated notice of the second move does not
        // count.
        const int b = first.heard;
        root.SetLocalPosition({5, 0, 0});
        EXPECT_GT(first.heard, b) << "and hears again once caught up";
    }
    catchUp();
    const int settled = first.heard, midSettled = onMid.heard;
    other.SetLocalPosition({5, 5, 5});
    (void)leaf.Rotation();
    (void)leaf.LossyScale();
    // Only z moves, so this is a real change of the leaf while its parent keeps its placement.
    leaf.SetLocalPosition(leaf.LocalPosition() + engine::Vec3(0, 0, 1));
    EXPECT_EQ(onMid.heard, midSettled) << "a child's move says nothing to its parent";
    catchUp();
    const int afterOwn = first.heard;
    other.SetLocalPosition({6, 6, 6});
    (void)leaf.Position();
    EXPECT_EQ(first.heard, afterOwn) << "reads and unrelated moves say nothing";
    EXPECT_GT(afterOwn, settled);
    leaf.Unsubscribe(&first);
    // Without this, the silence of the first observer would prove nothing, since an unread
    // placement also says nothing.
    catchUp();
    const int b = second.heard;
    root.SetLocalPosition({1, 1, 1});
    EXPECT_EQ(first.heard, afterOwn) << "an observer gone hears nothing";
    EXPECT_GT(second.heard, b) << "the other still hears";
    engine::ResetEngine();
}

TEST(MathTest, EulerAnglesRoundTripAndLookRotationFollowsTheLeftHandedAxes) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 180), Vec3(0, 270, 45)}) {
        Vec3 back = EulerAngles(Euler(e));
        Quat a = Euler(e), b = Euler(back);
        // Different angles can describe one rotation, so the quaternions are compared. A
        // quaternion and its negative are the same rotation, with a dot product of -1, hence the
        // absolute value.
        EXPECT_GT(std::fabs(glm::dot(a, b)), 0.9999f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw of 90 degrees turns forward (+z) to +x in a left-handed world.
    Vec3 f = Euler(0, 90, 0) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    Quat q = LookRotation({1, 0, 0});
    EXPECT_NEAR((q * Vec3(0, 0, 1)).x, 1.0f, 1e-5f);
    // Looking along x leaves the up axis where it was.
    EXPECT_NEAR((q * Vec3(0, 1, 0)).y, 1.0f, 1e-5f);
    Quat id = LookRotation({0, 0, 0});
    // A zero direction has no rotation to give; the identity comes back instead of NaN.
    EXPECT_EQ(id, QuatIdentity());
}

}  // namespace
