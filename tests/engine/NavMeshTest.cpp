// The navigation mesh: built from colliders on chosen layers, sampled, searched for paths, and cut
// by obstacles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics3d/Collider.h"

using namespace engine;

namespace {

// Layers are chosen by bit, so the default mask of Bake is 1 << 9 = 512.
constexpr int kGround = 9;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Receives the log for as long as it lives: the constructor installs it and the destructor takes
// it out. Declared in a test body, it is gone before the fixture resets the engine.
class Lines : public LogHandler {
public:
    Lines() { SetLogHandler(this); }
    ~Lines() override { SetLogHandler(nullptr); }
    void LogFormat(LogType, const Object*, std::string_view message) override { lines.emplace_back(message); }
    void LogException(const std::exception_ptr&, const Object*) override {}
    std::vector<std::string> lines;
};

// The smallest distance across (x and z) from `p` to the path's segments.
float Clearance(const NavMeshPath& path, Vec3 p) {
    // A path with fewer than two corners has no segments and returns this maximum, which passes
    // any lower bound. Check the path's status first.
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
        const Vec2 a(path.corners[i].x, path.corners[i].z), b(path.corners[i + 1].x, path.corners[i + 1].z);
        const Vec2 q(p.x, p.z), ab = b - a;
        // Finds how far along the segment the closest point lies, clamped to its ends. From (-4,
        // 0) to (4, 0) with p at (0, 0) it is 32 / 64 = 0.5, so the closest point is (0, 0). A
        // segment of zero length uses its start, which avoids dividing by zero.
        const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(q, a + ab * t));
    }
    return best;
}

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    // A box whose top is at `top`, on the ground layer unless told otherwise.
    static void Box(Vec3 center, Vec3 size, int layer = kGround) {
        SceneObject* o = CreateObject("Box");
        o->SetLayer(layer);
        o->GetTransform().SetPosition(center);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    // The boxes must exist before this call, as the mesh is built here and boxes added later are
    // not in it.
    static NavMeshSurface* Bake(const char* name = "Surface", int mask = 1 << kGround) {
        auto* s = CreateObject(name)->AddComponent<NavMeshSurface>();
        s->layerMask = mask;
        s->BuildNavMesh();
        return s;
    }
    static NavMeshPath Path(Vec3 from, Vec3 to) {
        NavMeshPath path;
        // The returned bool is dropped because the tests read the status stored in the path.
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        return path;
    }
};

}  // namespace

TEST_F(NavMeshTest, PathsGoAroundACarvedObstacleAndStraightAgainOnceItGoes) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Bake();
    const Vec3 from(-4, 0, 0), to(4, 0, 0);
    NavMeshPath open = Path(from, to);
    ASSERT_EQ(open.status, NavMeshPathStatus::PathComplete);
    // Just the two ends: nothing stands between them.
    EXPECT_EQ(open.corners.size(), 2u);

    SceneObject* post;
    NavMeshObstacle* obstacle;
    {
        // Keeps the obstacle from being created until its fields are set, so it carves with these
        // values when the scope closes, with no frame run.
        BuildScope scope;
        post = CreateObject("Post");
        post->GetTransform().SetPosition({0, 1, 0});
        obstacle = post->AddComponent<NavMeshObstacle>();
        obstacle->radius = 1;
        obstacle->height = 2;
        obstacle->carving = true;
        obstacle->carveOnlyStationary = false;
    }
    ASSERT_TRUE(obstacle->IsCarved());
    const NavMeshPath around = Path(from, to);
    ASSERT_EQ(around.status, NavMeshPathStatus::PathComplete);
    EXPECT_GE(around.corners.size(), 3u);
    // The hole is the obstacle grown by the agent radius (0.5), give or take a voxel.
    EXPECT_GT(Clearance(around, {0, 0, 0}), 1.5f - 0.2f);
    NavMeshHit hit;
    // The nearest mesh is about 1.5 away, beyond the 0.5 searched.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));

    // Moved well aside, the hole follows at the next step.
    post->GetTransform().SetPosition({0, 1, 3.5f});
    FrameLoop::RunFrame(1.0 / 60);
    // Around z = 3.5 the hole reaches from about 2 to 5, clear of the line at z = 0.
    EXPECT_EQ(Path(from, to).corners.size(), 2u);
    obstacle->SetEnabled(false);
    // Disabling closes the hole within the call, without waiting for a step.
    EXPECT_FALSE(obstacle->IsCarved());
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 3.5f}, hit, 0.2f, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, BoxesOnTheFloorAreWalkedAroundAndOtherLayersAreNotGround) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    // Covers z from -3 to 3 across the straight line, with floor left free on both sides.
    Box({0, 1, 0}, {2, 2, 6});
    Box({3, 0.5f, 0}, {1, 1, 1}, 0);  // not on the ground layer: the mesh goes through it
    Bake();
    const NavMeshPath path = Path({-4, 0, 0}, {4, 0, 0});
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GE(path.corners.size(), 3u);
    // Skips the first and last corner, which are the ends at z = 0. The turns between them must
    // lie past the box, with 0.1 allowed for voxels.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i)
        EXPECT_GT(std::abs(path.corners[i].z), 3.0f - 0.1f) << path.corners[i].x << ", " << path.corners[i].z;
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 0}, hit, 0.1f, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, SamplingFindsTheNearestMeshPointOnlyWithinItsDistance) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Bake();
    struct Case {
        Vec3 source;
        float distance;
        bool found;
        float x;  // of the point found
    };
    // The floor reaches to 5; the mesh stops an agent radius (0.5) short of its edge.
    const Case cases[] = {
        {{1, 0.3f, 0}, 1, true, 1},   {{8, 0, 0}, 1, false, 0},    {{8, 0, 0}, 5, true, 4.5f},
        {{0, 30, 0}, 5, false, 0},    {{kNaN, 0, 0}, 5, false, 0}, {{0, 0, 0}, -1, false, 0},
        {{0, 0, 0}, kNaN, false, 0},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        // Filled with stale values, so a failed search has to overwrite them and not merely return
        // false.
        hit.hit = true;
        hit.distance = 7;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.distance, NavMesh::AllAreas), c.found)
            << c.source.x << " within " << c.distance;
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.x, 0.2f);
            EXPECT_NEAR(hit.position.y, 0, 0.3f);
            EXPECT_LE(hit.distance, c.distance);
            // The mask holds the bit of the area that was hit, not its index.
            EXPECT_EQ(hit.mask, 1 << NavMesh::GetAreaFromName("Walkable"));
        } else {
            EXPECT_EQ(hit.distance, 0);
        }
    }
    // No area of the mask: nothing is found anywhere.
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 0}, hit, 1, 1 << NavMesh::GetAreaFromName("Jump")));
}

TEST_F(NavMeshTest, AnEndOnAnotherIslandGivesAPartialPathAndBadPointsNone) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Box({20, -0.5f, 0}, {10, 1, 10});
    Bake();
    const NavMeshPath partial = Path({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(partial.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(partial.corners.empty());
    // The path ends on the first floor, which stops at x = 5, as near as it can get to the second.
    EXPECT_LT(partial.corners.back().x, 5.0f);
    // In turn: a NaN end, a NaN start, an end far from both floors, and an end with a huge
    // coordinate.
    for (const auto& [from, to] : std::vector<std::pair<Vec3, Vec3>>{
             {{0, 0, 0}, {kNaN, 0, 0}}, {{0, kNaN, 0}, {1, 0, 0}}, {{0, 0, 0}, {50, 0, 50}}, {{0, 0, 0}, {0, 0, 1e30f}}}) {
        NavMeshPath path;
        // An old result is left in the path to show that a failed call clears it.
        path.corners.push_back({1, 2, 3});
        path.status = NavMeshPathStatus::PathComplete;
        EXPECT_FALSE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST_F(NavMeshTest, ABuildWithNoGeometryWarnsOnceAndLeavesAnEmptyMesh) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    Bake();
    ASSERT_TRUE(NavMesh::HasMesh());
    // Installed after the first build, so only messages of the second are counted.
    Lines log;
    // No box is on layer 20, so this build finds no geometry.
    Bake("Elsewhere", 1 << 20);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("NavMeshSurface on \"Elsewhere\": no colliders"), std::string::npos) << log.lines[0];
    // The empty build also replaced the mesh that the first surface had made.
    EXPECT_FALSE(NavMesh::HasMesh());
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::AllAreas, path));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, AFloorTooLargeForTheVoxelsIsBuiltWithCoarserOnesAndSaysSo) {
    // At the usual voxels this floor would be 1,250 x 1,250 tiles.
    Box({0, -0.5f, 0}, {10000, 1, 10000});
    Lines log;
    NavMeshSurface* surface = Bake("Huge");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("NavMeshSurface on \"Huge\": the geometry is too large"), std::string::npos)
        << log.lines[0];
    EXPECT_GT(surface->PolygonCount(), 0);
    // The coarser size can be read back from the settings, so it is not hidden from callers.
    EXPECT_GT(NavMesh::GetSettingsByIndex(0).voxelSize, 1.0f);
    // The ends are 8,000 apart, so the coarse mesh must be connected across nearly the whole
    // floor.
    EXPECT_EQ(Path({-4000, 0, 0}, {4000, 0, 10}).status, NavMeshPathStatus::PathComplete);
}
