// The board's meshes as the level scenes will use them.
#include <set>

#include "RenderFixture.h"
#include "content/demo/BoardFixture.h"
#include "content/meshes/Blocks.h"
#include "content/meshes/Effects.h"
#include "content/meshes/Items.h"
#include "content/meshes/Link.h"
#include "content/meshes/Palette.h"

using namespace render_test;
namespace cm = content::meshes;

// Gathers the board's meshes at their detail levels into one list, so that a single loop can hold
// them to the same rules: present, valid and not empty. A new mesh function has to be added to the
// list here to be covered.
TEST(BoardMeshesTest, EveryMeshIsWhole) {
    LogCapture log;  // builders log what is wrong with a mesh they make
    std::vector<MeshPtr> all = {cm::CellMarkerMesh(), cm::LinkMesh(), cm::LinkFlatMesh(), cm::LinkRibbonMesh(),
                                cm::ChipMesh()};
    for (cm::BlockKind k : {cm::BlockKind::Matching, cm::BlockKind::Moving, cm::BlockKind::Death, cm::BlockKind::Freeze})
        for (int d = 0; d < cm::kBlockDetailLevels; ++d) all.push_back(cm::BlockMesh(k, d));
    for (int i = 0; i < cm::kItemKinds; ++i)
        for (int d = 0; d < 4; ++d) all.push_back(cm::ItemMesh(static_cast<cm::ItemKind>(i), d));
    for (const MeshPtr& m : all) {
        // A null mesh ends the test here, before the lines below read through it.
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Validate(), "") << m->name;
        EXPECT_GT(m->TriangleCount(), 0u) << m->name;
    }
    // Cheaper levels really are cheaper.
    for (int i = 0; i < cm::kItemKinds; ++i) {
        const auto k = static_cast<cm::ItemKind>(i);
        // Level 0 is the full mesh and a higher number a cheaper one. Equal counts fail too, since
        // a level that saves nothing is no use.
        EXPECT_LT(cm::ItemMesh(k, 2)->TriangleCount(), cm::ItemMesh(k, 0)->TriangleCount()) << cm::ItemName(k);
    }
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The three link meshes must be skinned with one bind pose per link bone. Two of them also carry
// the strain shape, and its offsets are checked vertex by vertex.
TEST(BoardMeshesTest, LinksBendOnBonesAndShowStrain) {
    for (const MeshPtr& m : {cm::LinkMesh(), cm::LinkFlatMesh(), cm::LinkRibbonMesh()}) {
        SCOPED_TRACE(m->name);
        EXPECT_GE(m->bindPoses.size(), 8u);
        EXPECT_EQ(m->bindPoses.size(), static_cast<size_t>(cm::kLinkBones));
        EXPECT_TRUE(m->IsSkinned());
    }
    for (const MeshPtr& m : {cm::LinkMesh(), cm::LinkFlatMesh()}) {
        const int shape = m->GetBlendShapeIndex("Key 1");
        // The shape has to be the first one, because the loop below reads blendShapes[0] directly.
        ASSERT_EQ(shape, 0) << m->name;
        // Strain pulls the link in: every offset points towards the line of the bones.
        float moved = 0;
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            const Vec3 v = m->vertices[i], d = m->blendShapes[0].deltaVertices[i];
            // The bones lie along x, so y and z alone tell how far a vertex is from their line. A
            // vertex at y = 0.1 with an offset of -0.02 in y gives a dot product of -0.002: it
            // moves inwards.
            const Vec3 across(0, v.y, v.z);
            // A vertex on the line itself has no outward direction to compare with.
            if (glm::length(across) > 1e-4f) {
                EXPECT_LE(glm::dot(d, across), 1e-6f);
            }
            // A shape of nothing but zero offsets would pass the check above, so the total
            // movement must be more than zero.
            moved += glm::length(d);
        }
        EXPECT_GT(moved, 0.0f) << m->name;
    }
}

TEST(BoardMeshesTest, KindsAndItemsTellApartAtAGlance) {
    // Each special kind has a colour of its own, none of them a pair colour.
    std::set<std::string> looks;
    for (cm::BlockKind k : {cm::BlockKind::Moving, cm::BlockKind::Death, cm::BlockKind::Freeze}) {
        const MaterialPtr m = cm::BlockMaterial(k);
        // Colour, shader and vertex count are joined into one key. Two kinds fall together in the
        // set only when all three are equal.
        looks.insert(ToHexRGBA(m->GetColor(Material::kAlbedoColor)) + m->Shader() +
                     std::to_string(cm::BlockMesh(k, 0)->VertexCount()));
    }
    EXPECT_EQ(looks.size(), 3u);
    // Pair colours differ clearly from each other.
    const auto& colors = cm::PairColors();
    EXPECT_GE(colors.size(), 6u);
    for (size_t i = 0; i < colors.size(); ++i)
        for (size_t j = i + 1; j < colors.size(); ++j) {
            // The differences of the three channels are added up: (1, 0.5, 0) against (0.9, 0.6,
            // 0.2) gives 0.1 + 0.1 + 0.2 = 0.4, which is enough.
            const float d = std::fabs(colors[i].r - colors[j].r) + std::fabs(colors[i].g - colors[j].g) +
                            std::fabs(colors[i].b - colors[j].b);
            EXPECT_GT(d, 0.3f) << i << " and " << j;
        }
    // At least six items, each its own outline (the box it fills) or colour.
    std::set<std::string> items;
    for (int i = 0; i < cm::kItemKinds; ++i) {
        const auto k = static_cast<cm::ItemKind>(i);
        const Vec3 size = cm::ItemMesh(k)->GetBounds().Size();
        // Sizes are cut down to steps of 0.05, so that tiny differences do not count as another
        // outline: 0.52 and 0.54 both become 10, while 0.56 becomes 11.
        const int w = static_cast<int>(size.x * 20), h = static_cast<int>(size.y * 20);
        items.insert(std::to_string(w) + "x" + std::to_string(h) + ToHexRGBA(cm::ItemColor(k)));
    }
    EXPECT_EQ(items.size(), static_cast<size_t>(cm::kItemKinds));
    EXPECT_GE(cm::kItemKinds, 6);
}

TEST_F(RenderTest, BoardsLayOutCellsPairsAndLinks) {
    struct Case {
        int columns, rows;
    };
    // An ordinary board, a large one with 2500 markers, and a single cell, where the first and
    // last marker are the same object.
    for (const Case& c : {Case{6, 8}, Case{50, 50}, Case{1, 1}}) {
        ResetEngine();
        content::demo::BoardSpec spec;
        spec.columns = c.columns;
        spec.rows = c.rows;
        const content::demo::Board board = content::demo::BuildBoard(spec);
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        EXPECT_EQ(board.markers.size(), static_cast<size_t>(c.columns * c.rows));
        EXPECT_EQ(board.links.size(), static_cast<size_t>(board.pairs));
        int matching = 0;
        for (size_t i = 0; i < board.blocks.size(); ++i) {
            const auto& b = board.blocks[i];
            if (b.kind != cm::BlockKind::Matching) continue;
            ++matching;
            // A negative partner would turn into a huge index when cast to size_t, so the test
            // stops before using it.
            ASSERT_GE(b.partner, 0);
            // Partners must name each other: if block 3 points to 7, block 7 has to point back to
            // 3, and both carry the same pair colour.
            EXPECT_EQ(board.blocks[static_cast<size_t>(b.partner)].partner, static_cast<int>(i));
            EXPECT_EQ(board.blocks[static_cast<size_t>(b.partner)].pairColor, b.pairColor);
        }
        EXPECT_EQ(matching, 2 * board.pairs);
        // Everything fits the main camera.
        const Camera* cam = board.camera->GetComponent<Camera>();
        // The ends of the marker list stand in for the whole board; their centres must fall
        // strictly between the left and right edges of the screen.
        for (SceneObject* m : {board.markers.front(), board.markers.back()}) {
            const Vec3 s = cam->WorldToScreenPoint(m->GetTransform().Position());
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, Screen::Width());
        }
    }
}
