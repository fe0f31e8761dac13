// Ray-all casts and box overlaps against boards of boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Physics2DFixture.h"
#include "engine/physics2d/Physics2D.h"

namespace physicstest {
namespace {

using engine::Collider2D;
using engine::Physics2D;
using engine::RaycastHit2D;

std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.Collider->Object().Name());
    return out;
}

// Sorts the names, as no order is asked of an overlap. Expected lists must therefore be
// alphabetical, such as diamond before square.
std::vector<std::string> Names(const std::vector<Collider2D*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->Object().Name());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Physics2DTest, RayAllReportsEveryBoxOnTheRayNearestFirst) {
    // Made out of order, and of all three kinds: the tree's order is not the answer's.
    MakeBox({.name = "far", .position = {8, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    MakeBox({.name = "near", .position = {2, 0}});
    // Raised by 0.3, this box still covers y from -0.2 to 0.8, so a ray along y = 0 meets its left
    // face at 4.5.
    MakeBox({.name = "mid", .position = {5, 0.3f}, .kind = Kind::Kinematic});
    MakeBox({.name = "aside", .position = {5, 3}});

    struct Case {
        const char* what;
        Vec2 origin, direction;
        float distance;
        std::vector<std::string> names;
        // Measured to the near face, not to the centre: from x = 0 the box at 2 is met at 1.5, and
        // from x = 12 the box at 8 is met after 12 - 8.5 = 3.5.
        std::vector<float> distances;
    };
    const std::vector<Case> cases = {
        {"all three", {0, 0}, {1, 0}, 20, {"near", "mid", "far"}, {1.5f, 4.5f, 7.5f}},
        {"direction of any length", {0, 0}, {7, 0}, 20, {"near", "mid", "far"}, {1.5f, 4.5f, 7.5f}},
        {"cut by its length", {0, 0}, {1, 0}, 5, {"near", "mid"}, {1.5f, 4.5f}},
        {"backwards from beyond", {12, 0}, {-1, 0}, 100, {"far", "mid", "near"}, {3.5f, 6.5f, 9.5f}},
        {"endless", {0, 0}, {1, 0}, INFINITY, {"near", "mid", "far"}, {1.5f, 4.5f, 7.5f}},
        {"past them all", {0, -2}, {1, 0}, 20, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics2D::RaycastAll(c.origin, c.direction, c.distance);
        ASSERT_EQ(Names(hits), c.names);
        // Fractions are shares of the length the ray really has. An endless ray is cut to
        // MaxRayDistance, or the expected fraction would be 0. For a length of 20, the hit at 7.5
        // has fraction 0.375.
        const float length = std::min(c.distance, Physics2D::MaxRayDistance);
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_NEAR(hits[i].Distance, c.distances[i], 1e-4f);
            EXPECT_NEAR(hits[i].Fraction, c.distances[i] / length, 1e-5f);
            // Distances are in world units whatever the direction's length, so the expected point
            // needs the unit vector: with {7, 0} the hit at 1.5 must still lie at x = 1.5.
            const Vec2 dir = glm::normalize(c.direction);
            EXPECT_NEAR(hits[i].Point.x, c.origin.x + dir.x * c.distances[i], 1e-4f);
            EXPECT_NEAR(hits[i].Normal.x, -dir.x, 1e-5f);
            EXPECT_EQ(hits[i].Rigidbody, hits[i].Collider->AttachedRigidbody());
        }
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Physics2DTest, RayStartingInsideABoxReportsItFirstAtTheOrigin) {
    // With the edge radius the flat faces lie 0.5 + 0.2 = 0.7 from the centre, so a start at x =
    // -0.65 is outside the unit square but still inside the shape.
    MakeBox({.name = "own", .position = {0, 0}, .edgeRadius = 0.2f, .kind = Kind::Kinematic});
    MakeBox({.name = "next", .position = {3, 0}});

    struct Case {
        const char* what;
        Vec2 origin, direction;
        std::vector<std::string> names;
        bool startsInside;
    };
    // The pocket start is 0.18 beyond the corner centre (-0.5, 0.5) on both axes, that is 0.18 *
    // sqrt(2) = 0.255 away and outside the radius of 0.2, although it lies within the 0.7 square.
    const std::vector<Case> cases = {
        {"at the centre", {0, 0}, {1, 0}, {"own", "next"}, true},
        {"off centre", {0.4f, -0.3f}, {1, 0}, {"own", "next"}, true},
        {"in the rounded rim", {-0.65f, 0}, {1, 0}, {"own", "next"}, true},
        // Outside the rounded corner though inside the grown box: not inside the shape.
        {"in a corner pocket, heading away", {-0.68f, 0.68f}, {-1, 0}, {}, false},
        {"in a corner pocket, heading in", {-0.68f, 0.68f}, {1, -1}, {"own"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics2D::RaycastAll(c.origin, c.direction, 10);
        ASSERT_EQ(Names(hits), c.names);
        if (hits.empty()) continue;
        if (c.startsInside) {
            // A start inside the shape has no entry point. The hit is then expected at the origin
            // itself, compared exactly, with a normal that faces back along the ray.
            EXPECT_EQ(hits[0].Fraction, 0.0f);
            EXPECT_EQ(hits[0].Distance, 0.0f);
            EXPECT_EQ(hits[0].Point, c.origin);
            EXPECT_EQ(hits[0].Normal, -glm::normalize(c.direction));
            // The next box begins at x = 2.5. The start nearest to it is x = 0.4, which leaves
            // 2.1.
            EXPECT_GT(hits[1].Distance, 2.0f);
        } else {
            // It meets the corner's arc a little way in.
            EXPECT_GT(hits[0].Distance, 0.0f);
            EXPECT_NEAR(glm::length(hits[0].Point - Vec2(-0.5f, 0.5f)), 0.2f, 1e-4f);
        }
    }
}

TEST_F(Physics2DTest, RaysHitTheRoundedCornersOfAnEdgeRadius) {
    // A unit box grown by 0.2: flat faces at 0.7 from the centre, corners on circles of radius
    // 0.2 around (+-0.5, +-0.5).
    MakeBox({.name = "round", .position = {0, 0}, .edgeRadius = 0.2f});
    MakeBox({.name = "sharp", .position = {0, 10}});
    // Solves the circle (x + 0.5)^2 + (y - 0.5)^2 = 0.04 for its left x: y = 0.6 gives -0.5 -
    // sqrt(0.03) = -0.673. It needs y within 0.2 of 0.5, or the root is of a negative number.
    auto cornerX = [](float y) { return -0.5f - std::sqrt(0.04f - (y - 0.5f) * (y - 0.5f)); };

    struct Case {
        const char* what;
        float y;     // height of a ray along +x from x = -3
        bool hit;
        float x;     // where it meets the box
    };
    // The top of the grown box is at y = 0.7. A ray at 0.69 still touches the arc, at x = -0.562,
    // and one at 0.71 passes over.
    const std::vector<Case> cases = {
        {"flat face", 0.0f, true, -0.7f},
        {"flat face near the corner", 0.5f, true, -0.7f},
        {"on the corner arc", 0.6f, true, cornerX(0.6f)},
        {"grazing the arc", 0.69f, true, cornerX(0.69f)},
        {"over the arc", 0.71f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics2D::RaycastAll({-3, c.y}, {1, 0}, 6);
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
        if (!c.hit) continue;
        EXPECT_NEAR(hits[0].Point.x, c.x, 1e-4f);
        EXPECT_NEAR(hits[0].Point.y, c.y, 1e-5f);
        // The normal of a circle points from its centre through the hit.
        const Vec2 n = c.y > 0.5f ? glm::normalize(hits[0].Point - Vec2(-0.5f, 0.5f)) : Vec2(-1, 0);
        EXPECT_NEAR(hits[0].Normal.x, n.x, 1e-4f);
        EXPECT_NEAR(hits[0].Normal.y, n.y, 1e-4f);
    }
    // Without a radius, the same height passes over a sharp box.
    EXPECT_TRUE(Physics2D::RaycastAll({-3, 10.6f}, {1, 0}, 6).empty());
    // The sharp box ends at y = 10.5, so a ray 0.6 above its centre misses and one 0.4 above it
    // hits.
    EXPECT_EQ(Physics2D::RaycastAll({-3, 10.4f}, {1, 0}, 6).size(), 1u);
    // A diagonal ray at the corner meets the arc at 45 degrees.
    auto diagonal = Physics2D::RaycastAll({-2, 2}, {1, -1}, 5);
    ASSERT_EQ(diagonal.size(), 1u);
    // The ray runs through the corner's centre on its way to the box centre. The arc adds 0.2 /
    // sqrt(2) = 0.141 on each axis, which puts the hit at (-0.641, 0.641).
    const float d = 0.5f + 0.2f / std::sqrt(2.0f);
    EXPECT_NEAR(diagonal[0].Point.x, -d, 1e-4f);
    EXPECT_NEAR(diagonal[0].Point.y, d, 1e-4f);
}

TEST_F(Physics2DTest, TurnedAndScaledBoxesAreHitWhereTheyAre) {
    engine::SceneObject* turned = MakeBox({.name = "turned", .position = {0, 0}, .angle = 45});
    engine::SceneObject* scaled = MakeBox({.name = "scaled", .position = {0, 5}});
    scaled->GetTransform().SetLocalScale({3, 1, 1});
    auto* offset = MakeBox({.name = "offset", .position = {0, -5}})->GetComponent<engine::BoxCollider2D>();
    // Shifts only the collider, not the object: its centre goes to x = 1 and its left face to 0.5.
    offset->SetOffset({1, 0});

    // A diamond: its left corner sits at -sqrt(2)/2.
    auto hits = Physics2D::RaycastAll({-3, 0}, {1, 0}, 6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].Point.x, -std::sqrt(0.5f), 1e-4f);
    hits = Physics2D::RaycastAll({-3, 5}, {1, 0}, 6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].Point.x, -1.5f, 1e-4f);
    hits = Physics2D::RaycastAll({-3, -5}, {1, 0}, 6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].Point.x, 0.5f, 1e-4f);

    // Moved and turned by code between steps: queries see the new place at once.
    turned->GetTransform().SetPosition({10, 0, 0});
    // Turned back to square, the box has its left face at 10 - 0.5 = 9.5; with the old 45 degrees
    // its corner would be at 9.293.
    turned->GetTransform().SetEulerAngles({0, 0, 0});
    hits = Physics2D::RaycastAll({-3, 0}, {1, 0}, 20);
    // One hit also shows that nothing is left at the old place, which the ray crosses first.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].Point.x, 9.5f, 1e-4f);
}

TEST_F(Physics2DTest, DisabledOrHiddenCollidersAreNeitherHitNorFound) {
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas cannot capture; they get the object, which is
        // made anew for each case, as an argument.
        void (*off)(engine::SceneObject*);
        void (*on)(engine::SceneObject*);
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](engine::SceneObject* o) { o->GetComponent<Collider2D>()->SetEnabled(false); },
         [](engine::SceneObject* o) { o->GetComponent<Collider2D>()->SetEnabled(true); }},
        {"object hidden", [](engine::SceneObject* o) { o->SetActive(false); },
         [](engine::SceneObject* o) { o->SetActive(true); }},
        {"body disabled", [](engine::SceneObject* o) { o->GetComponent<engine::Rigidbody2D>()->SetEnabled(false); },
         [](engine::SceneObject* o) { o->GetComponent<engine::Rigidbody2D>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ResetEngine();
        // Kinematic, so there is a body to disable and gravity does not carry the box away from x
        // = 2 during the steps.
        engine::SceneObject* o = MakeBox({.name = "box", .position = {2, 0}, .kind = Kind::Kinematic});
        MakeBox({.name = "wall", .position = {5, 0}});
        c.off(o);
        EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 10)), std::vector<std::string>{"wall"});
        EXPECT_TRUE(Physics2D::OverlapBoxAll({2, 0}, {0.5f, 0.5f}).empty());
        Steps(3);
        c.on(o);
        EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 10)), (std::vector<std::string>{"box", "wall"}));
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll({2, 0}, {0.5f, 0.5f})), std::vector<std::string>{"box"});
    }
}

TEST_F(Physics2DTest, QueriesSeeOnlyTheLayersOfTheirMask) {
    MakeBox({.name = "plain", .position = {2, 0}});
    MakeBox({.name = "ignored", .position = {4, 0}, .layer = Physics2D::IgnoreRaycastLayer});
    MakeBox({.name = "blocks", .position = {6, 0}, .layer = 9});

    struct Case {
        const char* what;
        // One bit per layer: 1 << 9 admits layer 9 alone.
        int mask;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"default skips layer 2", Physics2D::DefaultRaycastLayers, {"plain", "blocks"}},
        {"all layers", Physics2D::AllLayers, {"plain", "ignored", "blocks"}},
        {"one layer", 1 << 9, {"blocks"}},
        {"none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 10, c.mask)), c.names);
        auto sorted = c.names;
        std::sort(sorted.begin(), sorted.end());
        // Covers x from 1.5 to 6.5 and so reaches the three boxes; what is absent from the answer
        // was kept out by the mask. The expected names are sorted because the overlap names are.
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll({4, 0}, {5, 1}, 0, c.mask)), sorted);
    }
}

TEST_F(Physics2DTest, OverlapBoxTestsTheExactShapesTurnedOrNot) {
    MakeBox({.name = "square", .position = {0, 0}});
    // Its corners lie sqrt(0.5) = 0.707 from the centre, and a point is inside while |x| + |y|
    // from the centre is at most 0.707.
    MakeBox({.name = "diamond", .position = {10, 0}, .angle = 45});
    MakeBox({.name = "rounded", .position = {20, 0}, .edgeRadius = 0.2f});

    struct Case {
        const char* what;
        Vec2 centre, size;
        float angle;
        std::vector<std::string> names;
    };
    // The box at 1.1 begins at 0.6, clear of the square's edge at 0.5, but turned by 45 degrees
    // its corner reaches 1.1 - 0.707 = 0.393. By the diamond, the nearest query corner is at
    // (0.45, 0.45), a sum of 0.9 and outside, or at (0.2, 0.2) and inside. The pocket point is
    // 0.145 * sqrt(2) = 0.205 from the corner's centre, just over 0.2.
    const std::vector<Case> cases = {
        {"beside the square", {1.1f, 0}, {1, 1}, 0, {}},
        // Box2D keeps a skin of 0.01 around every shape; queries must not see it.
        {"just beside the square", {1.005f, 0}, {1, 1}, 0, {}},
        {"the same box turned reaches it", {1.1f, 0}, {1, 1}, 45, {"square"}},
        {"inside the square", {0.1f, 0.1f}, {0.2f, 0.2f}, 0, {"square"}},
        {"in the diamond's bounding box only", {10.55f, 0.55f}, {0.2f, 0.2f}, 0, {}},
        {"inside the diamond", {10.3f, 0.3f}, {0.2f, 0.2f}, 0, {"diamond"}},
        {"in the rounded rim", {20.75f, 0}, {0.2f, 0.2f}, 0, {"rounded"}},
        {"in the corner pocket", {20.645f, 0.645f}, {0, 0}, 0, {}},
        {"on the corner arc", {20.62f, 0.62f}, {0.02f, 0.02f}, 0, {"rounded"}},
        {"a point", {0, 0}, {0, 0}, 0, {"square"}},
        {"across two", {5, 0}, {10.2f, 0.5f}, 0, {"diamond", "square"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll(c.centre, c.size, c.angle)), c.names);
    }
}

// A question asked of the physics keeps its answer while the epoch reads the same. Bodies awake
// but standing still (a board just built) must not move it on, or no answer outlives a step;
// every move must, whether a step or a write made it.
TEST_F(Physics2DTest, TheQueryEpochMovesOnWithEveryMoveAndOnlyThen) {
    engine::SceneObject* a = MakeBox({.name = "a", .kind = Kind::Dynamic, .gravityScale = 0});
    engine::SceneObject* b = MakeBox({.name = "b", .position = {3, 0}, .kind = Kind::Dynamic, .gravityScale = 0});
    auto* body = a->GetComponent<engine::Rigidbody2D>();
    Steps(2);
    unsigned long long seen = Physics2D::QueryEpoch();
    Steps(3);
    // A sleeping body would make the comparison below say nothing about awake ones.
    ASSERT_TRUE(body->IsAwake());
    EXPECT_EQ(Physics2D::QueryEpoch(), seen) << "awake bodies that stood still";

    body->SetVelocity({5, 0});
    Steps(1);
    EXPECT_NE(Physics2D::QueryEpoch(), seen) << "a body moved by the step";

    // Shoved into b, which the step then pushes: b moves as well as a.
    body->SetVelocity({0, 0});
    Steps(1);
    seen = Physics2D::QueryEpoch();
    // Puts a at x from 2 to 3 while b covers 2.5 to 3.5, an overlap of 0.5 for the next step to
    // resolve.
    body->SetPosition({2.5f, 0});
    EXPECT_NE(Physics2D::QueryEpoch(), seen) << "a pose written";
    seen = Physics2D::QueryEpoch();
    const engine::Vec2 before = b->GetComponent<engine::Rigidbody2D>()->Position();
    Steps(1);
    // Makes sure the step did move b; otherwise a changed epoch would prove nothing.
    ASSERT_NE(b->GetComponent<engine::Rigidbody2D>()->Position(), before);
    EXPECT_NE(Physics2D::QueryEpoch(), seen) << "a body pushed in the step";
}

TEST_F(Physics2DTest, BadQueriesAreRefusedWithAnError) {
    MakeBox({.name = "box", .position = {0, 0}});
    struct Case {
        const char* what;
        bool (*query)();
        const char* message;
    };
    // The box would be hit by each of these queries but for the one bad value, so an empty answer
    // comes from the refusal and not from a miss.
    const std::vector<Case> cases = {
        {"zero direction", [] { return Physics2D::RaycastAll({-2, 0}, {0, 0}, 5).empty(); }, "RaycastAll"},
        {"zero length", [] { return Physics2D::RaycastAll({-2, 0}, {1, 0}, 0).empty(); }, "RaycastAll"},
        {"negative length", [] { return Physics2D::RaycastAll({-2, 0}, {1, 0}, -3).empty(); }, "RaycastAll"},
        {"NaN origin", [] { return Physics2D::RaycastAll({NAN, 0}, {1, 0}, 5).empty(); }, "RaycastAll"},
        {"infinite direction", [] { return Physics2D::RaycastAll({-2, 0}, {INFINITY, 0}, 5).empty(); },
         "RaycastAll"},
        {"NaN length", [] { return Physics2D::RaycastAll({-2, 0}, {1, 0}, NAN).empty(); }, "RaycastAll"},
        {"negative size", [] { return Physics2D::OverlapBoxAll({0, 0}, {-1, 1}).empty(); }, "OverlapBoxAll"},
        {"NaN size", [] { return Physics2D::OverlapBoxAll({0, 0}, {1, NAN}).empty(); }, "OverlapBoxAll"},
        {"infinite angle", [] { return Physics2D::OverlapBoxAll({0, 0}, {1, 1}, INFINITY).empty(); },
         "OverlapBoxAll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.entries.clear();
        EXPECT_TRUE(c.query());
        EXPECT_EQ(Errors(), 1);
        EXPECT_TRUE(Logged(c.message));
    }
    // The world is unharmed.
    EXPECT_EQ(Physics2D::RaycastAll({-2, 0}, {1, 0}, 5).size(), 1u);
}

}  // namespace
}  // namespace physicstest
