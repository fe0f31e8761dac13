// The connection and free-path tests stop their rays at the first hit that settles the answer.
// Here they are held against the rules read straight off the full, ordered hit lists, on
// random boards where blocks stand off their cells, turned, overlapping, hidden or merging.
#include <algorithm>
#include <random>

#include "PlayFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace playtest {
namespace {

const Block* BlockOf(const engine::RaycastHit2D& hit) {
    return hit.Collider ? hit.Collider->Object().GetComponent<Block>() : nullptr;
}

// The rules on the full lists: only the two blocks on the rays, and one ray reaches the partner.
bool ReferenceConnect(const Block& block) {
    const Block* partner = block.ConnectedBlock();
    if (!partner) return false;
    bool reaches = false;
    for (const engine::RaycastHit2D& hit : block.GetBlocksOnPath(partner->Position())) {
        const Block* other = BlockOf(hit);
        if (!other || (other != partner && other != &block)) return false;
        reaches = reaches || other == partner;
    }
    return reaches;
}

bool ReferenceFree(const Block& block, Vec2 target) {
    for (const engine::RaycastHit2D& hit : block.GetBlocksOnPath(target))
        if (BlockOf(hit) != &block) return false;
    return true;
}

// n x n cells of matching blocks with freeze blocks among them, paired at random across the
// board or (near) each next one in row order.
ShapeGrid RandomBoard(std::mt19937& rng, int n, bool nearPairs = false) {
    ShapeGrid g;
    std::vector<GridPosition> matching;
    for (int y = 0; y < n; ++y) {
        std::vector<int32_t> row;
        for (int x = 0; x < n; ++x) {
            const int roll = static_cast<int>(rng() % 10);
            const int32_t value = roll < 6 ? 1 : roll < 8 ? 4 : 0;
            row.push_back(value);
            if (value == 1) matching.emplace_back(x, y);
        }
        g.Rows.push_back({row});
    }
    if (!nearPairs) std::shuffle(matching.begin(), matching.end(), rng);
    if (matching.size() % 2) {
        const GridPosition odd = matching.back();
        g.Rows[static_cast<size_t>(odd.y)].Columns[static_cast<size_t>(odd.x)] = 4;
        matching.pop_back();
    }
    for (size_t i = 0; i + 1 < matching.size(); i += 2) {
        g.From.push_back(matching[i]);
        g.To.push_back(matching[i + 1]);
    }
    return g;
}

TEST_F(PlayTest, EarlyStoppingRaysAnswerExactlyAsTheFullHitListsOnRandomBoards) {
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<float> jitter(-0.6f, 0.6f), turn(0, 360), unit(0, 1);
    int connected = 0, blocked = 0, unreached = 0, clearPaths = 0, blockedPaths = 0;
    for (int board = 0; board < 12; ++board) {
        SCOPED_TRACE("board " + std::to_string(board));
        SetUp();
        Build(RandomBoard(rng, 9, board % 2 == 1));
        for (const auto& ref : sequence->Blocks()) {
            BlockBase* b = ref.Get();
            b->SetPosition(b->Position() + Vec2(jitter(rng), jitter(rng)));
            b->GetTransform().SetRotation(engine::Euler(0, 0, turn(rng)));
            const float roll = unit(rng);
            // Hidden blocks leave the queries; a merging block has switched its collider off, so
            // its partner may find the path clear yet never reach it.
            if (roll < 0.1f) b->Object().SetActive(false);
            else if (roll < 0.25f && b->Collider()) b->Collider()->SetEnabled(false);
        }
        for (const auto& ref : sequence->Blocks()) {
            const auto* block = dynamic_cast<const Block*>(ref.Get());
            if (!block || !Shown(block)) continue;
            const bool expected = ReferenceConnect(*block);
            ASSERT_EQ(block->CheckConnectToBlock(), expected) << CellText(block->StartGridPosition);
            (expected ? connected : blocked)++;
            if (!expected && block->ConnectedBlock() && ReferenceFree(*block, block->ConnectedBlock()->Position()))
                ++unreached;
            for (int k = 0; k < 3; ++k) {
                const Vec2 target = block->Position() + Vec2(jitter(rng), jitter(rng)) * 4.0f;
                const bool clear = ReferenceFree(*block, target);
                ASSERT_EQ(block->CheckFreePath(target), clear) << CellText(block->StartGridPosition);
                (clear ? clearPaths : blockedPaths)++;
            }
        }
        TearDown();
    }
    // The boards must have put both answers to the test, or the comparison proves little.
    EXPECT_GT(connected, 10);
    EXPECT_GT(blocked, 10);
    EXPECT_GT(unreached, 0) << "a clear path to a partner the rays cannot see";
    EXPECT_GT(clearPaths, 10);
    EXPECT_GT(blockedPaths, 10);
}

TEST_F(PlayTest, AVisitedRayMeetsTheCollidersTheFullCastReportsAndStopsWhenAsked) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-5, 5);
    Build(RandomBoard(rng, 9));
    const int layers = config->BlockLayer;
    for (int i = 0; i < 200; ++i) {
        const Vec2 origin(at(rng), at(rng));
        const Vec2 dir(at(rng), at(rng));
        const float length = std::abs(at(rng)) + 0.1f;
        std::vector<engine::Collider2D*> all, visited;
        for (const engine::RaycastHit2D& h : engine::Physics2D::RaycastAll(origin, dir, length, layers))
            all.push_back(h.Collider);
        const bool finished = engine::Physics2D::RaycastEach(origin, dir, length, layers, [&](const engine::RaycastHit2D& h) {
            visited.push_back(h.Collider);
            return true;
        });
        EXPECT_TRUE(finished);
        std::sort(all.begin(), all.end());
        std::sort(visited.begin(), visited.end());
        ASSERT_EQ(visited, all) << "ray " << i;

        if (all.empty()) continue;
        int seen = 0;
        EXPECT_FALSE(engine::Physics2D::RaycastEach(origin, dir, length, layers,
                                                   [&](const engine::RaycastHit2D&) { return ++seen < 1; }));
        EXPECT_EQ(seen, 1) << "the walk ends at the visit that says so";
    }
}

}  // namespace
}  // namespace playtest
