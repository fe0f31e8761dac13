// 2D physics on a full board: 50 x 50 blocks, paired by distance joints, as a large level is.
// Each figure comes beside the same work issued straight to Box2D, so the wrapper's own cost
// reads as a ratio from one run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/internal/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace {

constexpr int kSide = 50;
constexpr float kCell = 1.0f;
constexpr float kBlock = 0.8f;  // resting blocks keep clear of their neighbours
constexpr float kEdge = 0.05f;

// The board through the engine: blocks resting in their cells, each even column joined to the
// odd one beside it, as the pairs of a level are.
void BuildBoard() {
    engine::ResetEngine();
    engine::BuildScope scope;
    std::vector<engine::Rigidbody2D*> bodies;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            engine::SceneObject* o = engine::CreateObject("block");
            o->GetTransform().SetPosition({x * kCell, -y * kCell, 0});
            auto* rb = o->AddComponent<engine::Rigidbody2D>();
            rb->SetGravityScale(0);
            auto* c = o->AddComponent<engine::BoxCollider2D>();
            c->SetSize({kBlock, kBlock});
            c->SetEdgeRadius(kEdge);
            bodies.push_back(rb);
        }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; x += 2) {
            engine::Rigidbody2D* a = bodies[static_cast<size_t>(y * kSide + x)];
            auto* j = a->Object().AddComponent<engine::DistanceJoint2D>();
            j->SetConnectedBody(bodies[static_cast<size_t>(y * kSide + x + 1)]);
            j->SetDistance(kCell + 0.05f);
            j->SetMaxDistanceOnly(true);
        }
}

// The same board made directly in Box2D.
std::unique_ptr<b2World> BuildRawBoard() {
    auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    std::vector<b2Body*> bodies;
    b2PolygonShape box;
    box.SetAsBox(0.5f * kBlock, 0.5f * kBlock);
    box.m_radius = kEdge + engine::Physics2DWorld::kContactOffset;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x * kCell, -y * kCell);
            def.gravityScale = 0;
            def.angularDamping = 0.05f;
            b2Body* b = world->CreateBody(&def);
            b->CreateFixture(&box, 1.0f);
            bodies.push_back(b);
        }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; x += 2) {
            b2DistanceJointDef def;
            def.bodyA = bodies[static_cast<size_t>(y * kSide + x)];
            def.bodyB = bodies[static_cast<size_t>(y * kSide + x + 1)];
            def.length = def.maxLength = kCell + 0.05f;
            def.minLength = 0;
            world->CreateJoint(&def);
        }
    return world;
}

struct Ray {
    engine::Vec2 origin, direction;
    float length;
};

// Rays from one block's centre to another's, as pairs test their path: each starts inside its
// own block and crosses a few to a few dozen others.
std::vector<Ray> BoardRays() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, kSide - 1);
    std::vector<Ray> rays;
    while (rays.size() < 1024) {
        const engine::Vec2 a(cell(rng) * kCell, -cell(rng) * kCell);
        const engine::Vec2 b(cell(rng) * kCell, -cell(rng) * kCell);
        if (a == b) continue;
        rays.push_back({a, b - a, glm::length(b - a)});
    }
    return rays;
}

void BM_RaycastAll_Engine(benchmark::State& state) {
    BuildBoard();
    const auto rays = BoardRays();
    std::vector<engine::RaycastHit2D> hits;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        engine::Physics2D::RaycastAll(r.origin, r.direction, r.length, engine::Physics2D::DefaultRaycastLayers, hits);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hits_per_ray"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    engine::ResetEngine();
}

// The game's form: a fresh list per ray.
void BM_RaycastAll_EngineReturningList(benchmark::State& state) {
    BuildBoard();
    const auto rays = BoardRays();
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        auto hits = engine::Physics2D::RaycastAll(r.origin, r.direction, r.length);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    engine::ResetEngine();
}

struct RawHit {
    b2Fixture* fixture;
    b2Vec2 point, normal;
    float fraction;
};

// Box2D's own ray cast with every hit kept and sorted: the least a ray-all can cost there.
struct CollectAll : b2RayCastCallback {
    std::vector<RawHit>* out;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        out->push_back({f, p, n, fraction});
        return 1.0f;
    }
};

void BM_RaycastAll_Box2D(benchmark::State& state) {
    BuildBoard();
    b2World& world = engine::World::Get().GetSystem<engine::Physics2DWorld>().Box2D();
    const auto rays = BoardRays();
    std::vector<RawHit> hits;
    CollectAll cb;
    cb.out = &hits;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        hits.clear();
        const engine::Vec2 end = r.origin + r.direction;
        world.RayCast(&cb, b2Vec2(r.origin.x, r.origin.y), b2Vec2(end.x, end.y));
        std::sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hits_per_ray"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    engine::ResetEngine();
}

// The same cast after a block was moved by code: the query first brings the board's 2,500
// bodies and colliders up to date.
void BM_RaycastAll_EngineAfterAMove(benchmark::State& state) {
    BuildBoard();
    const auto rays = BoardRays();
    std::vector<engine::RaycastHit2D> hits;
    std::vector<engine::Rigidbody2D*> bodies;
    for (engine::SceneObject* o : engine::World::Get().ActiveScene()->Roots())
        bodies.push_back(o->GetComponent<engine::Rigidbody2D>());
    size_t i = 0;
    for (auto _ : state) {
        engine::Transform& t = bodies[i % bodies.size()]->GetTransform();
        t.SetPosition(t.Position() + engine::Vec3(0, 0, (i & 1) ? 0.01f : -0.01f));
        const Ray& r = rays[i++ & 1023];
        engine::Physics2D::RaycastAll(r.origin, r.direction, r.length, engine::Physics2D::DefaultRaycastLayers, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    engine::ResetEngine();
}

BENCHMARK(BM_RaycastAll_Engine);
BENCHMARK(BM_RaycastAll_EngineAfterAMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll_EngineReturningList);
BENCHMARK(BM_RaycastAll_Box2D);

// One physics step of the board through the engine: transform scan, Box2D step, write-back.
// Arg 0: resting as the board rests (bodies asleep after settling); arg 1: kept awake but
// still; arg 2: every block drifting together, so that every transform is written each step;
// arg 3: resting, but every block rewrites its scale before each step, as the game's blocks
// ease their size, so that every step begins with a scan of all 2,500 transforms.
constexpr float kDrift = 0.5f;

void BM_Step_Engine(benchmark::State& state) {
    BuildBoard();
    auto& physics = engine::World::Get().GetSystem<engine::Physics2DWorld>();
    physics.Box2D().SetAllowSleeping(state.range(0) == 0 || state.range(0) == 3);
    if (state.range(0) == 2)
        for (b2Body* b = physics.Box2D().GetBodyList(); b; b = b->GetNext()) b->SetLinearVelocity({kDrift, kDrift});
    std::vector<engine::Transform*> transforms;
    for (engine::SceneObject* o : engine::World::Get().ActiveScene()->Roots()) transforms.push_back(&o->GetTransform());
    for (int i = 0; i < 100; ++i) physics.Simulate(0.02f);
    for (auto _ : state) {
        if (state.range(0) == 3)
            for (engine::Transform* t : transforms) t->SetLocalScale(t->LocalScale());
        physics.Simulate(0.02f);
    }
    engine::ResetEngine();
}

void BM_Step_Box2D(benchmark::State& state) {
    auto world = BuildRawBoard();
    world->SetAllowSleeping(state.range(0) == 0);
    if (state.range(0) == 2)
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) b->SetLinearVelocity({kDrift, kDrift});
    for (int i = 0; i < 100; ++i)
        world->Step(0.02f, engine::Physics2DWorld::kVelocityIterations, engine::Physics2DWorld::kPositionIterations);
    for (auto _ : state)
        world->Step(0.02f, engine::Physics2DWorld::kVelocityIterations, engine::Physics2DWorld::kPositionIterations);
}

// A whole frame with one physics step in it: the frame loop's own share on top of the step.
void BM_FrameWithStep_Engine(benchmark::State& state) {
    BuildBoard();
    engine::World::Get().GetSystem<engine::Physics2DWorld>().Box2D().SetAllowSleeping(state.range(0) == 0);
    for (int i = 0; i < 100; ++i) engine::FrameLoop::RunFrame(0.02);
    for (auto _ : state) engine::FrameLoop::RunFrame(0.02);
    engine::ResetEngine();
}

BENCHMARK(BM_Step_Engine)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Box2D)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithStep_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
