#pragma once
// The physics a board's frame asks for, done on its own beside the frame, so that what the game
// adds on top of its physics can be read off.
#include <algorithm>
#include <vector>

#include "content/templates/BoardTemplates.h"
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
            system->Simulate(0.02f);  // the fixed step
            system->AfterSimulate();
        }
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
