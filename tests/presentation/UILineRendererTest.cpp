/*
 * Builds line meshes from lists of points on a 400 x 200 box and checks their vertex counts,
 * positions and handling of unusable input. The fixture makes the box with its renderer, a test
 * hands over points with SetPoints, and Mesh() gives back the geometry to measure. The log
 * inherited from the base fixture shows whether a warning was raised on the way.
 */
#include <cmath>

#include "ui/UiFixture.h"
#include "presentation/DebugUI/UILineRenderer.h"

using namespace engine;

namespace {

class UILineRendererTest : public uitest::UiTest {
protected:
    UILineRenderer* Line() {
        SceneObject* plot = Box(MakeCanvas(), "Plot", 100, 100, 400, 200);
        // The centred pivot puts point (0, 0) in the middle of the box, so pixels run from -200 to
        // 200 across and -100 to 100 up.
        plot->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
        auto* line = plot->AddComponent<UILineRenderer>();
        line->_gridSize = {2, 2};
        line->_thickness = 4;
        return line;
    }
};

TEST_F(UILineRendererTest, FourVerticesPerSegmentAndAQuadPerSegmentAndJoint) {
    std::vector<Vec2> graph;
    for (int i = 0; i < 75; ++i) graph.emplace_back(-1 + 2 * static_cast<float>(i) / 75, std::sin(static_cast<float>(i)));
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        int vertices, triangles;
    };
    // For two points or more, n points make n - 1 segments of 4 vertices and 2 triangles, and the
    // n - 2 joints add 2 triangles each but no vertices. So 75 points give 74 * 4 = 296 vertices
    // and 74 * 2 + 73 * 2 = 294 triangles.
    const Case cases[] = {
        {"no points", {}, 0, 0},
        {"one point", {{0, 0}}, 0, 0},
        {"two points", {{-1, 0}, {1, 0}}, 4, 2},
        {"three points", {{-1, 0}, {0, 1}, {1, 0}}, 8, 6},
        {"a 75-point graph", graph, 296, 294},
        {"repeated points", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, 8, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        UILineRenderer* line = Line();
        line->SetPoints(c.points);
        const UiMesh& mesh = line->Mesh();
        EXPECT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.TriangleCount(), c.triangles);
        for (uint32_t index : mesh.Indices()) EXPECT_LT(index, static_cast<uint32_t>(mesh.VertexCount()));
        // Repeated points make segments of no length, which have no direction to normalise; their
        // positions must still be finite.
        for (const UiMeshVertex& v : mesh.Vertices())
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_F(UILineRendererTest, EachPointGetsTwoVerticesAcrossTheSegmentAtHalfTheThickness) {
    UILineRenderer* line = Line();
    // Grid units of 200 x 100 pixels: from the left edge to the right along the middle.
    line->SetPoints({{-1, 0}, {1, 0}});
    const auto& v = line->Mesh().Vertices();
    ASSERT_EQ(v.size(), 4u);
    // x is -1 or 1 times 200 pixels, y is half of the thickness 4 to either side.
    const Vec2 expected[4] = {{-200, -2}, {-200, 2}, {200, -2}, {200, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[static_cast<size_t>(i)].position.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(v[static_cast<size_t>(i)].position.y, expected[i].y, 1e-3f) << i;
    }
}

TEST_F(UILineRendererTest, PointsThatAreNotNumbersAreLeftOutWithOneWarning) {
    UILineRenderer* line = Line();
    line->SetPoints({{-1, 0}, {NAN, 0.5f}, {0, INFINITY}, {0.5f, 0.2f}, {1, 1}});
    EXPECT_EQ(line->Points().size(), 3u);
    EXPECT_EQ(log.CountContaining(LogType::Warning, "UILineRenderer on \"Plot\": 2 of 5 points"), 1);
    const UiMesh& mesh = line->Mesh();
    // The three points kept make two segments, joined across the gap: 2 * 4 vertices.
    EXPECT_EQ(mesh.VertexCount(), 8);
    for (const UiMeshVertex& v : mesh.Vertices()) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));

    // A grid of no units would divide by nothing.
    line->_gridSize = {0, -3};
    // The grid field is written directly, so the mesh is marked for rebuilding before it is read
    // again.
    line->SetVerticesDirty();
    for (const UiMeshVertex& v : line->Mesh().Vertices())
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

}  // namespace
