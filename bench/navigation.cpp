// The navigation mesh: baking a 20 x 20 floor with boxes on it, a path query across it around
// the boxes, and the same query once eight agents' footprints have moved (their holes re-cut).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics3d/Collider.h"

using namespace engine;

namespace {

constexpr int kGround = 9;

void Box(Vec3 center, Vec3 size) {
    SceneObject* o = CreateObject("Box");
    o->SetLayer(kGround);
    o->GetTransform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
}

// A 20 x 20 floor with a grid of sixteen boxes on it.
NavMeshSurface* Floor() {
    ResetEngine();
    Box({0, -0.5f, 0}, {20, 1, 20});
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z) Box({-6.0f + 4.0f * x, 0.75f, -6.0f + 4.0f * z}, {1.5f, 1.5f, 1.5f});
    auto* surface = CreateObject("NavMesh")->AddComponent<NavMeshSurface>();
    surface->layerMask = 1 << kGround;
    return surface;
}

// Corners to corners and sides to sides: each query crosses the floor between the boxes.
const std::vector<std::pair<Vec3, Vec3>>& Queries() {
    static const std::vector<std::pair<Vec3, Vec3>> q = {
        {{-9, 0, -9}, {9, 0, 9}}, {{9, 0, -9}, {-9, 0, 9}}, {{-9, 0, 0}, {9, 0, 1}}, {{0, 0, -9}, {1, 0, 9}}};
    return q;
}

void BM_NavBake20x20(benchmark::State& state) {
    NavMeshSurface* surface = Floor();
    for (auto _ : state) {
        surface->BuildNavMesh();
        benchmark::DoNotOptimize(surface->PolygonCount());
    }
    state.counters["polygons"] = surface->PolygonCount();
    ResetEngine();
}
BENCHMARK(BM_NavBake20x20)->Unit(benchmark::kMillisecond);

void BM_NavPathQuery(benchmark::State& state) {
    Floor()->BuildNavMesh();
    NavMeshPath path;
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& [from, to] = Queries()[i++ % Queries().size()];
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        corners += path.corners.size();
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
    ResetEngine();
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// Eight carving footprints step along; every query first re-cuts the tiles under them.
void BM_NavPathQueryWhileAgentsMove(benchmark::State& state) {
    Floor()->BuildNavMesh();
    std::vector<SceneObject*> agents;
    for (int k = 0; k < 8; ++k) {
        BuildScope scope;
        SceneObject* o = CreateObject("Agent");
        o->GetTransform().SetPosition({-8.0f + 2.0f * k, 0.5f, -2});
        auto* ob = o->AddComponent<NavMeshObstacle>();
        ob->radius = 0.2f;
        ob->height = 1;
        ob->carving = true;
        ob->carveOnlyStationary = false;
        agents.push_back(o);
    }
    NavMeshPath path;
    size_t i = 0;
    float step = 0;
    for (auto _ : state) {
        step += 0.15f;
        for (size_t k = 0; k < agents.size(); ++k)
            agents[k]->GetTransform().SetPosition({-8.0f + 2.0f * k, 0.5f, -2 + std::fmod(step, 4.0f)});
        state.PauseTiming();
        FrameLoop::RunFrame(1.0 / 60);  // the obstacles follow their objects after the frame's work
        state.ResumeTiming();
        const auto& [from, to] = Queries()[i++ % Queries().size()];
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    ResetEngine();
}
BENCHMARK(BM_NavPathQueryWhileAgentsMove)->Unit(benchmark::kMicrosecond);

}  // namespace
