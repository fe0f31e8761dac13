// The render world without a screen: who is drawn, how renderers are grouped, detail levels,
// copies and skinning.
#include <algorithm>
#include <cmath>
#include <functional>

#include "RenderFixture.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace render_test;

namespace {

// Asks the render world what it would draw, through its list of visible renderers and its
// counters, since no GL renderer is started here. Drawn looks for one renderer in the list for a
// camera's view. The drawing cases build a small scene in a BuildScope, change something, render,
// and read the counters; the copying and skinning cases read bones, matrices and bounds directly.
// The RenderTest fixture resets the engine around each case and sets a 200 by 200 screen, on which
// the sizes in pixels depend.
bool Drawn(const Camera& cam, const Renderer* r) {
    const auto v = RenderWorld::Get().VisibleRenderers(cam.View());
    return std::find(v.begin(), v.end(), r) != v.end();
}

}  // namespace

TEST_F(RenderTest, OnlyEnabledRenderersOnShownObjectsInViewAreDrawn) {
    Camera* cam;
    MeshRenderer* r;
    {
        BuildScope scope;
        cam = MakeCamera(5);
        r = Put(Box(), Flat(kRed), {0, 0, 0});
    }
    struct Case {
        const char* name;
        std::function<void()> hide, show;
    };
    SceneObject& o = r->Object();
    // Each pair must undo itself fully, because all cases share one scene. The mask ~1 clears only
    // bit 0, the object's layer, and -1 sets every bit. The view reaches 5 units to each side, so
    // x = 20 is outside it, and the camera stands at z = -10 looking along +z, so z = -12 is
    // behind it.
    const std::vector<Case> cases = {
        {"object hidden", [&] { o.SetActive(false); }, [&] { o.SetActive(true); }},
        {"renderer disabled", [&] { r->SetEnabled(false); }, [&] { r->SetEnabled(true); }},
        {"layer outside the camera's mask", [&] { cam->CullingMask = ~1; }, [&] { cam->CullingMask = -1; }},
        {"outside the view", [&] { o.GetTransform().SetPosition({20, 0, 0}); },
         [&] { o.GetTransform().SetPosition({0, 0, 0}); }},
        {"behind the camera", [&] { o.GetTransform().SetPosition({0, 0, -12}); },
         [&] { o.GetTransform().SetPosition({0, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before hiding as well: if the previous case had not restored the object, the
        // next check would pass for the wrong reason.
        ASSERT_TRUE(Drawn(*cam, r));
        c.hide();
        EXPECT_FALSE(Drawn(*cam, r));
        c.show();
        EXPECT_TRUE(Drawn(*cam, r));
    }
    Destroy(&o);
    // Destroy does not have to remove the object at once, so a frame is run before the list is
    // expected to be empty.
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_TRUE(RenderWorld::Get().Renderers().empty());
}

TEST_F(RenderTest, RenderersThatLookAlikeShareOneInstancedBatch) {
    auto mesh = Box();
    auto red = Flat(kRed);
    auto picture = std::make_shared<Texture2D>(2, 2);
    auto glass = Flat(kBlue, "glass");
    glass->blend = BlendMode::Alpha;
    Camera* cam;
    {
        BuildScope scope;
        cam = MakeCamera(5);
        // Ten by ten boxes with centres from -4.5 to 4.5. At half size the outermost edge is at
        // 4.75, inside the view's 5, so all 100 are visible and count as instances.
        for (int i = 0; i < 100; ++i) Put(mesh, red, {(i % 10) - 4.5f, (i / 10) - 4.5f, 0}, 0.5f);
    }
    RenderWorld::Get().Render(cam->View());
    EXPECT_EQ(RenderWorld::Get().PassStats().batches, 1);
    EXPECT_EQ(RenderWorld::Get().PassStats().instances, 100);

    // A colour override keeps the batch; a picture or another blending starts one of their own.
    MaterialPropertyBlock colour, texture;
    colour.SetColor(Material::kAlbedoColor, kGreen);
    texture.SetTexture(Material::kMainTex, picture);
    const auto& all = RenderWorld::Get().Renderers();
    // Four groups of 25: untouched, recoloured, pictured and glass. The first two stay together,
    // so three batches are left, still with 100 instances in all.
    for (size_t i = 0; i < all.size(); ++i) {
        if (i % 4 == 1) all[i]->SetPropertyBlock(colour);
        if (i % 4 == 2) all[i]->SetPropertyBlock(texture);
        if (i % 4 == 3) all[i]->SetSharedMaterial(glass);
    }
    RenderWorld::Get().Render(cam->View());
    EXPECT_EQ(RenderWorld::Get().PassStats().batches, 3);
    EXPECT_EQ(RenderWorld::Get().PassStats().instances, 100);
}

TEST_F(RenderTest, DetailLevelFollowsTheProjectedSize) {
    // A box of 1 at 10 units of an orthographic view 10 units high on 200 pixels: 20 pixels.
    auto fine = Grid(8), coarse = Grid(2), tiny = Grid(1);
    Camera* cam;
    MeshRenderer* r;
    {
        BuildScope scope;
        cam = MakeCamera(5);
        r = Put(fine, Flat(kRed), {0, 0, 0});
        // Each level takes over once the projected size falls below its number of pixels, and a
        // level without a mesh draws nothing.
        r->lods = {{coarse, 30.0f, nullptr, nullptr}, {tiny, 12.0f, nullptr, nullptr}, {nullptr, 4.0f, nullptr, nullptr}};
    }
    struct Case {
        float scale;
        long long triangles;  // which level was drawn
    };
    // A grid of n by n cells has 2n² triangles, so the count tells the level. One unit is 20
    // pixels: scale 2 gives 40 and keeps the full mesh with 128, scale 1 gives 20, under 30, and 8
    // triangles, scale 0.5 gives 10, under 12, and 2, and scale 0.1 gives 2, under 4, and none.
    for (const Case& c : {Case{2.0f, 128}, Case{1.0f, 8}, Case{0.5f, 2}, Case{0.1f, 0}}) {
        r->Object().GetTransform().SetLocalScale(Vec3(c.scale));
        RenderWorld::Get().Render(cam->View());
        EXPECT_EQ(RenderWorld::Get().PassStats().triangles, c.triangles) << "scale " << c.scale;
    }
}

TEST_F(RenderTest, CopiesDrawLikeTheirOriginalWithTheirOwnBones) {
    SceneObject* original;
    {
        BuildScope scope;
        MakeCamera(5);
        original = World::Get().CreateTemplate("Link");
        SceneObject* bone = World::Get().Create("bone", &original->GetTransform());
        auto* skin = original->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = Box();
        // The bone is a child of the template, which lets the copy find the matching child of its
        // own.
        skin->bones = {bone};
        skin->SetSharedMaterial(Flat(kRed));
        skin->SetBlendShapeWeight(0, 50);  // no shapes: ignored
        MaterialPropertyBlock b;
        b.SetColor(Material::kAlbedoColor, kGreen);
        skin->SetPropertyBlock(b);
    }
    // A template is hidden: it is not drawn.
    EXPECT_TRUE(RenderWorld::Get().Renderers().empty());
    SceneObject* copy = Instantiate(*original);
    // The copy of a hidden template has to be shown explicitly. The template stays hidden, so
    // exactly one renderer is listed afterwards.
    copy->SetActive(true);
    auto* skin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(RenderWorld::Get().Renderers().size(), 1u);
    EXPECT_EQ(RenderWorld::Get().Renderers()[0], skin);
    ASSERT_EQ(skin->bones.size(), 1u);
    // The reference must have moved to the copy's own child; otherwise the copy would bend with
    // the template's bone.
    EXPECT_EQ(skin->bones[0].Get(), copy->FindChild("bone"));
    EXPECT_EQ(skin->PropertyBlock().GetColor(Material::kAlbedoColor), kGreen);
    // The material itself is still shared, unlike the bones.
    EXPECT_EQ(skin->SharedMaterial(), original->GetComponent<SkinnedMeshRenderer>()->SharedMaterial());
}

TEST_F(RenderTest, SkinningMovesVerticesWithTheirBonesAndMissingBonesHoldStill) {
    auto mesh = std::make_shared<Mesh>("two bones");
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh->indices = {0, 2, 1};
    BoneWeight w0, w1;
    w0.index = {0, 0, 0, 0};
    w1.index = {1, 0, 0, 0};
    mesh->boneWeights = {w0, w1, w1};
    // The bind pose takes a vertex from mesh space to the space of its bone. Bone 1 was bound at x
    // = 1, so its inverse translation brings the vertex (1,0,0) to the bone's origin.
    mesh->bindPoses = {Mat4(1.0f), glm::inverse(glm::translate(Mat4(1.0f), Vec3(1, 0, 0)))};
    mesh->MarkModified();
    SkinnedMeshRenderer* skin;
    SceneObject* b1;
    {
        BuildScope scope;
        SceneObject* root = CreateObject("root");
        root->GetTransform().SetPosition({10, 0, 0});
        SceneObject* b0 = World::Get().Create("b0", &root->GetTransform());
        b1 = World::Get().Create("b1", &root->GetTransform());
        b1->GetTransform().SetPosition({15, 2, 0});
        skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {b0, b1};
    }
    std::vector<Mat4> m;
    skin->SkinMatrices(m);
    ASSERT_EQ(m.size(), 2u);
    // Vertex (1, 0) rides bone 1, bound one unit along x: it is where the bone is.
    EXPECT_EQ(Vec3(m[1] * Vec4(1, 0, 0, 1)), Vec3(15, 2, 0));
    const Bounds b = skin->SkinnedBounds();
    // The bounds may be larger than the posed mesh but must contain it, hence inequalities. Vertex
    // 0 follows bone 0 at x = 10, and the vertex (1,1,0) follows bone 1 to (15,3,0).
    EXPECT_LE(b.min.x, 10.0f);
    EXPECT_GE(b.max.x, 15.0f);
    EXPECT_GE(b.max.y, 3.0f);  // the vertex one above bone 1

    // A bone that no longer exists leaves its vertices where the renderer's own object puts them.
    World::Get().DestroyImmediate(b1);
    skin->SkinMatrices(m);
    // The slot keeps its place in the list, but the object's own matrix is used without the bind
    // pose: 10 + 1 = 11. With the bind pose still applied the vertex would land on 10.
    EXPECT_EQ(Vec3(m[1] * Vec4(1, 0, 0, 1)), Vec3(11, 0, 0));
}

TEST_F(RenderTest, BlendShapeWeights) {
    auto mesh = Box();
    // One offset per vertex of the box, as Validate demands.
    mesh->blendShapes.push_back({"Key 1", std::vector<Vec3>(8, Vec3(0)), {}});
    SkinnedMeshRenderer* skin;
    {
        BuildScope scope;
        skin = CreateObject("s")->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
    }
    struct Case {
        int index;
        float set, read;
    };
    // Weights run 0 to 100 and may go beyond; bad indices and non-numbers change nothing.
    for (const Case& c : {Case{0, 40, 40}, Case{0, 130, 130}, Case{0, NAN, 0}, Case{-1, 70, 0}, Case{1, 70, 0}}) {
        // Clears what the previous case stored. Without it the ignored NaN would leave the 130
        // from the case before, and the expected 0 would not be read.
        skin->SetBlendShapeWeight(0, 0);
        skin->SetBlendShapeWeight(c.index, c.set);
        EXPECT_EQ(skin->GetBlendShapeWeight(c.index), c.read) << "index " << c.index << " set " << c.set;
        // A write to a bad index must not land on the one shape there is.
        EXPECT_EQ(skin->GetBlendShapeWeight(0), c.index == 0 ? c.read : 0);
    }
    EXPECT_EQ(mesh->GetBlendShapeIndex("Key 1"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Key 2"), -1);
}

TEST_F(RenderTest, HeadlessRunsBuildFramesButHaveNoPixels) {
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Box(), Flat(kRed), {0, 0, 0});
    }
    // The hook makes the frame loop render. The scene is still culled and counted without a GL
    // renderer, so the statistics hold, while reading the screen reports failure.
    FrameLoop::SetRenderHook(RenderFrameHook);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FALSE(RenderWorld::Get().Graphical());
    EXPECT_EQ(RenderWorld::Get().FrameStats().cameras, 1);
    EXPECT_EQ(RenderWorld::Get().FrameStats().visible, 1);
    Picture img;
    EXPECT_FALSE(RenderWorld::Get().ReadScreen(img));
}
