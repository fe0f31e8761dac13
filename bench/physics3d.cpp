// The finger's pick: a 3D ray from the camera into a full board of 2,500 blocks, each with its
// pointer target on a child, beside the same cast issued straight to Bullet.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <random>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/internal/Physics3DWorld.h"

namespace {

constexpr int kSide = 50;

std::vector<engine::SceneObject*> BuildBoard() {
    engine::ResetEngine();
    engine::BuildScope scope;
    std::vector<engine::SceneObject*> blocks;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            engine::SceneObject* b = engine::CreateObject("block");
            b->GetTransform().SetPosition({static_cast<float>(x), -static_cast<float>(y), 0});
            engine::SceneObject* target = engine::CreateObject("target", &b->GetTransform());
            target->AddComponent<engine::BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
            blocks.push_back(b);
        }
    return blocks;
}

// Rays from a camera 30 units in front of the board to random points on it.
std::vector<engine::Ray> PickRays() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, kSide - 1.0f);
    std::vector<engine::Ray> rays;
    const engine::Vec3 eye(kSide * 0.5f, -kSide * 0.5f, -30);
    for (int i = 0; i < 1024; ++i) {
        const engine::Vec3 p(u(rng), -u(rng), 0);
        rays.push_back({eye, glm::normalize(p - eye)});
    }
    return rays;
}

void BM_PickRay_Engine(benchmark::State& state) {
    BuildBoard();
    const auto rays = PickRays();
    engine::RaycastHit hit;
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Physics::Raycast(rays[i++ & 1023], hit, 100));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    engine::ResetEngine();
}

void BM_PickRay_Bullet(benchmark::State& state) {
    BuildBoard();
    btDiscreteDynamicsWorld& world = engine::World::Get().GetSystem<engine::Physics3DWorld>().Bullet();
    const auto rays = PickRays();
    size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& r = rays[i++ & 1023];
        const btVector3 from = engine::ToBt(r.origin), to = engine::ToBt(r.origin + r.direction * 100.0f);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    engine::ResetEngine();
}

// The pick after a block moved: the cast first brings the 2,500 targets up to date, as in a
// frame where the board is on the move.
void BM_PickRay_EngineAfterAMove(benchmark::State& state) {
    auto blocks = BuildBoard();
    const auto rays = PickRays();
    engine::RaycastHit hit;
    size_t i = 0;
    for (auto _ : state) {
        engine::Transform& t = blocks[i % blocks.size()]->GetTransform();
        t.SetPosition(t.Position() + engine::Vec3(0, 0, (i & 1) ? 0.01f : -0.01f));
        benchmark::DoNotOptimize(engine::Physics::Raycast(rays[i++ & 1023], hit, 100));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    engine::ResetEngine();
}

BENCHMARK(BM_PickRay_Engine);
BENCHMARK(BM_PickRay_Bullet);
BENCHMARK(BM_PickRay_EngineAfterAMove)->Unit(benchmark::kMicrosecond);

}  // namespace
