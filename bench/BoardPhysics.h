#pragma once
// The physics a board's frame asks for, done on its own beside the frame, so that what the game
// adds on top of its physics can be read off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/FrameTimes.h"
#include "content/templates/BoardTemplates.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "gameplay/Block.h"
#include "gameplay/GameSequence.h"

namespace bench {

// The physics a moving board's frame asks for: every main block's connection rays, cast and
// stopped as the connection test casts and stops them (a ray ends at its first obstacle; a pair's
// test ends at its first stopped ray), and one step of every physics world with its contact news.
class BoardPhysics {
    using Vec2 = engine::Vec2;

public:
    static constexpr double kFrame = 0.02;  // one frame, one physics step of the fixed length

    explicit BoardPhysics(const GameSequence& sequence) {
        const float side = 0.45f * sequence.LevelScaleFactor;
        for (const auto& ref : sequence.Blocks()) {
            const auto* b = dynamic_cast<const Block*>(ref.Get());
            if (!b || !b->IsMain() || !b->ConnectedBlock() || !b->Object().IsActiveInHierarchy()) continue;
            const Vec2 p = b->Position();
            const Vec2 d = b->ConnectedBlock()->Position() - p;
            const float length = glm::length(d);
            const Vec2 dir = d / length;
            pairs_.push_back({{p, p + side * Vec2(dir.y, -dir.x), p + side * Vec2(-dir.y, dir.x)},
                              dir,
                              length,
                              std::min(length, Block::NEAR_RAY_CELLS * sequence.LevelScaleFactor),
                              &b->Object(),
                              &b->ConnectedBlock()->Object()});
        }
    }

    // Returns how many pairs found their way clear.
    int Run() {
        const int layers = 1 << content::BLOCK_LAYER;
        int clear = 0;
        for (const Pair& pair : pairs_) {
            bool open = true;
            auto pass = [&pair](const engine::RaycastHit2D& h) {
                const engine::SceneObject* o = &h.Collider->Object();
                return o == pair.self || o == pair.partner;
            };
            // As the game casts them: the first stretch of each ray, then the whole ray when
            // that stretch is clear.
            for (int i = 0; i < 3 && open; ++i, ++rays) {
                if (pair.near < pair.length)
                    open = engine::Physics2D::RaycastEach(pair.origins[i], pair.dir, pair.near, layers, pass);
                if (open) open = engine::Physics2D::RaycastEach(pair.origins[i], pair.dir, pair.length, layers, pass);
            }
            clear += open;
        }
        Step();
        return clear;
    }

    // One step of every physics world with its contact news, and no rays: all a resting board's
    // frame asks of physics, since its pairs' connection questions have not changed.
    void Step() {
        // Every system the frame steps: the 2D world, and the 3D world of the items.
        for (const auto& system : engine::World::Get().Systems()) {
            system->Simulate(static_cast<float>(kFrame));
            system->AfterSimulate();
        }
    }

    // A frame of the board and this physics taken turn about, each timed on its own, so that both
    // meet the caches as the other one leaves them: with `rays` all of Run, else Step alone.
    // Counters: frame_us and physics_us, the medians, and their ratio. Returns the median frame.
    double TimeBesideFrames(benchmark::State& state, bool rays) {
        using Clock = std::chrono::steady_clock;
        const auto us = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::micro>(b - a).count();
        };
        std::vector<double> frame, alone;
        int clear = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            engine::FrameLoop::RunFrame(kFrame);
            const auto t1 = Clock::now();
            if (rays) clear += Run();
            else Step();
            const auto t2 = Clock::now();
            frame.push_back(us(t0, t1));
            alone.push_back(us(t1, t2));
        }
        benchmark::DoNotOptimize(clear);
        const double f = Quantile(frame, 500), p = Quantile(alone, 500);
        state.counters["frame_us"] = f;
        state.counters["physics_us"] = p;
        state.counters["ratio"] = p > 0 ? f / p : 0;
        return f;
    }

    int64_t rays = 0;

private:
    struct Pair {
        Vec2 origins[3];
        Vec2 dir;
        float length;
        float near;
        const engine::SceneObject* self;
        const engine::SceneObject* partner;
    };
    std::vector<Pair> pairs_;
};

}  // namespace bench
