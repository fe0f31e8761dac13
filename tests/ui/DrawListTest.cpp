/*
 * Checks the vertices, indices and batches that BuildUiDrawList produces from the canvases in the
 * scene. Each case lays out boxes, builds the list and reads back clips, textures, colours or
 * positions. A batch is a range of indices, so its vertices are reached through the index array
 * and not directly. Boxes are placed relative to their parent, so the offsets of nested boxes add
 * up.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

namespace {

class DrawListTest : public UiTest {
public:
    // The draw list's bounding box of the vertices that came from batch `b`.
    static UiRect BatchBounds(const UiDrawList& l, const UiDrawBatch& b) {
        // The corners start inverted so that the first vertex sets both. A batch without indices
        // would leave them inverted, so this is meant for batches that draw something.
        Vec2 lo(1e9f), hi(-1e9f);
        for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
            lo = glm::min(lo, l.vertices[l.indices[i]].position);
            hi = glm::max(hi, l.vertices[l.indices[i]].position);
        }
        return UiRect::FromMinMax(lo, hi);
    }
    static Sprite Checker() {
        UiImage img;
        img.width = img.height = 2;
        // 2 x 2 pixels of four bytes each make the 16 bytes.
        img.rgba.assign(16, 255);
        return Sprites::Register("checker", std::move(img));
    }
};

TEST_F(DrawListTest, MasksClipTheirChildrenAndDropWhatLiesOutside) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* outer = Box(canvas, "outer", 100, 100, 200, 200);
    outer->AddComponent<RectMask>();
    // Starts at 100 - 50 = 50 and reaches 350, past the mask on all sides.
    Box(outer, "big", -50, -50, 300, 300)->AddComponent<Image>();
    // Starts at 500, while the outer mask ends at 300.
    Box(outer, "outside", 400, 400, 50, 50)->AddComponent<Image>();
    SceneObject* inner = Box(outer, "inner", 50, 50, 300, 300);  // reaches past the outer mask
    inner->AddComponent<RectMask>();
    Box(inner, "deep", 0, 0, 500, 500)->AddComponent<Image>();
    Box(canvas, "free", 600, 600, 10, 10)->AddComponent<Image>();

    UiDrawList list;
    BuildUiDrawList(list);
    // None of the three drawn images has a sprite, so it is the differing clip that keeps them in
    // separate batches.
    ASSERT_EQ(list.batches.size(), 3u);
    const UiDrawBatch& big = list.batches[0];
    EXPECT_TRUE(big.clipped);
    EXPECT_EQ(big.clip, (UiRect{100, 100, 200, 200}));
    EXPECT_EQ(BatchBounds(list, big), (UiRect{50, 50, 300, 300}));  // clipped when drawn, not cut
    // The outer mask covers 100 to 300 and the inner one 150 to 450 on each axis. Their overlap is
    // 150 to 300, hence a clip 150 wide.
    const UiDrawBatch& deep = list.batches[1];
    EXPECT_EQ(deep.clip, (UiRect{150, 150, 150, 150}));  // both masks
    EXPECT_FALSE(list.batches[2].clipped);
    EXPECT_EQ(list.indices.size(), 3u * 6u);  // "outside" is not drawn at all

    // Hits obey the masks too.
    CreateObject("events")->AddComponent<EventSystem>();
    Frames(1);
    auto names = [](Vec2 p) {
        std::vector<std::string> n;
        for (auto& h : Canvas::RaycastAll(p)) n.push_back(h.object->Name());
        return n;
    };
    // 120 is inside the outer mask but before the inner one starts at 150. 60 lies on "big" but
    // outside the mask, 200 lies in both masks with the later drawn image first, and 420 is within
    // the rectangle of "deep" but beyond the outer mask.
    EXPECT_EQ(names({120, 120}), std::vector<std::string>{"big"});
    EXPECT_EQ(names({60, 60}), std::vector<std::string>{});
    EXPECT_EQ(names({200, 200}), (std::vector<std::string>{"deep", "big"}));
    EXPECT_EQ(names({420, 420}), std::vector<std::string>{});
}

TEST_F(DrawListTest, BatchesFollowDrawingOrderTextureAndClip) {
    const Sprite checker = Checker();
    SceneObject* canvas = MakeCanvas();
    Box(canvas, "a", 0, 0, 10, 10)->AddComponent<Image>();
    Box(canvas, "b", 20, 0, 10, 10)->AddComponent<Image>();
    // The sprite's texture breaks the run. "c" is plain like "a" and "b", but joining it to their
    // batch would draw it before the sprite, so it gets a third batch.
    Box(canvas, "sprite", 40, 0, 10, 10)->AddComponent<Image>()->SetSprite(checker);
    SceneObject* hidden = Box(canvas, "hidden", 0, 0, 10, 10);
    hidden->AddComponent<Image>();
    // An inactive object adds no quad; otherwise the bounds of the last batch would start at 0 and
    // not at 60.
    hidden->SetActive(false);
    SceneObject* c = Box(canvas, "c", 60, 0, 10, 10);
    c->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    // Colour and tint are multiplied: red becomes 1 * 0.5 * 255 = 127.5, stored as 128, and alpha
    // stays 255.
    c->GetComponent<Image>()->SetTint({0.5f, 0.5f, 0.5f, 1});

    UiDrawList list;
    BuildUiDrawList(list);
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, UiTextures::kWhite);
    EXPECT_EQ(list.batches[0].indexCount, 12u);  // a and b together
    EXPECT_EQ(list.batches[1].texture, checker.texture);
    EXPECT_EQ(list.batches[2].texture, UiTextures::kWhite);
    EXPECT_EQ(BatchBounds(list, list.batches[2]), (UiRect{60, 0, 10, 10}));
    // Colour times tint.
    EXPECT_EQ(list.vertices[list.indices[list.batches[2].firstIndex]].color, (Color32{128, 0, 0, 255}));
}

TEST_F(DrawListTest, AnUnknownSpriteNameIsReportedAndDrawnPlain) {
    SceneObject* canvas = MakeCanvas();
    auto* image = Box(canvas, "icon", 0, 0, 10, 10)->AddComponent<Image>();
    EXPECT_FALSE(image->SetSprite(std::string("no such sprite")));
    EXPECT_EQ(log.CountContaining(LogType::Error, "no such sprite"), 1);
    // The same message also names the object that holds the image.
    EXPECT_EQ(log.CountContaining(LogType::Error, "icon"), 1);
    UiDrawList list;
    BuildUiDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, UiTextures::kWhite);
}

TEST_F(DrawListTest, SlicedImagesKeepTheirBorders) {
    UiImage img;
    img.width = img.height = 30;
    img.rgba.assign(30 * 30 * 4, 255);
    // Borders of 10 on each side of a 30 pixel sprite cut it into thirds.
    const Sprite frame = Sprites::Register("frame", std::move(img), {10, 10, 10, 10});
    SceneObject* canvas = MakeCanvas();
    auto* image = Box(canvas, "frame", 0, 0, 200, 100)->AddComponent<Image>();
    image->SetSprite(frame);
    image->SetType(Image::Type::Sliced);
    UiDrawList list;
    BuildUiDrawList(list);
    // Nine pieces, each a quad of two triangles.
    EXPECT_EQ(list.indices.size(), 9u * 6u);
    // The lower-left corner piece is 10 x 10 pixels over the sprite's first third.
    const UiVertex* corner = &list.vertices[0];
    // Vertex 2 of the first quad is its inner corner: 10 pixels in from both edges, and 10 / 30 of
    // the way across the sprite.
    EXPECT_EQ(corner[2].position, Vec2(10, 10));
    EXPECT_NEAR(corner[2].uv.x, 1.0f / 3.0f, 1e-5f);

    // A rectangle smaller than the borders shrinks them instead of folding over.
    image->Rect()->SetSizeDelta({10, 10});
    // The two side borders ask for 20 pixels and the rectangle is now 10 wide. Unshrunk, they
    // would cross and put vertices outside 0 to 10.
    BuildUiDrawList(list);
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.position.x, 0);
        EXPECT_LE(v.position.x, 10);
    }
}

TEST_F(DrawListTest, DrawnControlsFillTheirOwnMeshes) {
    // A control of the game's own: a triangle with one bad index that must be skipped.
    class Wedge : public ComponentT<Wedge, Graphic> {
    protected:
        // Runs only when the mesh has to be made anew, which the counter makes visible to the
        // test.
        void OnPopulateMesh(UiMesh& mesh) override {
            const UiRect r = Rect()->Rect();
            mesh.AddVert({r.x, r.y, 0}, {255, 0, 0, 255}, {0, 0});
            mesh.AddVert({r.XMax(), r.y, 0}, {0, 255, 0, 255}, {1, 0});
            mesh.AddVert({r.x, r.YMax(), 0}, {0, 0, 255, 255}, {0, 1});
            mesh.AddTriangle(0, 1, 2);
            // The mesh holds vertices 0 to 2, so index 7 points past its end.
            mesh.AddTriangle(0, 1, 7);
            ++builds;
        }

    public:
        int builds = 0;
    };
    SceneObject* canvas = MakeCanvas();
    auto* wedge = Box(canvas, "wedge", 10, 20, 30, 40)->AddComponent<Wedge>();
    UiDrawList list;
    BuildUiDrawList(list);
    // Building into a list that was already filled replaces its contents: three indices are
    // expected below, not six.
    BuildUiDrawList(list);
    EXPECT_EQ(wedge->builds, 1);  // kept until something changes
    ASSERT_EQ(list.indices.size(), 3u);
    EXPECT_EQ(list.vertices[list.indices[1]].position, Vec2(40, 20));
    EXPECT_EQ(list.vertices[list.indices[2]].color, (Color32{0, 0, 255, 255}));
    // An explicit mark and a change of size must each lead to one new build.
    wedge->SetVerticesDirty();
    BuildUiDrawList(list);
    EXPECT_EQ(wedge->builds, 2);
    wedge->Rect()->SetSizeDelta({50, 50});
    BuildUiDrawList(list);
    EXPECT_EQ(wedge->builds, 3);
}

}  // namespace
