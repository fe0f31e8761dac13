// The real renderer through Mesa: what ends up on screen.
#include <cmath>
#include <filesystem>
#include <optional>

#include "RenderFixture.h"
#include "content/demo/BoardFixture.h"
#include "engine/app/Runner.h"
#include "content/meshes/Palette.h"
#include "engine/app/FrameLoop.h"
#include "engine/render/GpuTiming.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"

using namespace render_test;

namespace {

// A tolerance of 8 takes in nearly exact matches only; smoothed edge pixels, mixed with the
// background, are not counted.
int Pixels(const Picture& img, const Color& c) { return CountColorPixels(img, c, 8); }

}  // namespace

// Five boxes, of which two may show: the others are behind the camera, on a layer it leaves out,
// or inactive. Each has its own colour, so a wrong one on screen can be told by its colour.
TEST_F(GLRenderTest, DrawsWhatTheCameraSeesAndNothingElse) {
    Camera* cam;
    {
        BuildScope scope;
        cam = MakeCamera(5);
        // Clears bit 3 and leaves the other bits set, so layer 3 alone is left out.
        cam->CullingMask = ~(1 << 3);
        Put(Box(), Flat(kRed), {-2, 0, 0});
        Put(Box(), Flat(kGreen), {2, 0, 0});
        Put(Box(), Flat(kBlue), {0, 0, -20});            // behind the camera
        Put(Box(), Flat(kYellow), {0, 3, 0})->Object().SetLayer(3);  // on a layer it leaves out
        Put(Box(), Flat(kCyan), {0, -3, 0})->Object().SetActive(false);
    }
    const Picture img = Shot();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 200);
    const auto red = FindColorRegions(img, kRed, 8);
    const auto green = FindColorRegions(img, kGreen, 8);
    // Exactly one region each, checked before red[0] and green[0] are read.
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(green.size(), 1u);
    // A unit box is a tenth of the view's height: 20 pixels a side, where the camera puts it.
    EXPECT_NEAR(red[0].maxX - red[0].minX + 1, 20, 1);
    // At 20 pixels per unit, x = -2 lies 40 pixels left of the middle, near column 60.
    const Vec2i at = PixelOf(*cam, {-2, 0, 0});
    EXPECT_NEAR(red[0].centroid.x, at.x, 1.5);
    EXPECT_NEAR(red[0].centroid.y, at.y, 1.5);
    EXPECT_GT(green[0].centroid.x, 100);
    for (const Color& absent : {kBlue, kYellow, kCyan}) EXPECT_EQ(Pixels(img, absent), 0);
}

TEST_F(GLRenderTest, OverridesRecolourOneRendererAndLeaveTheSharedMaterial) {
    // The overridden one between two plain ones: neither plain one takes its colour.
    auto shared = Flat(kRed, "shared");
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Box(), shared, {-3, 0, 0});
        MeshRenderer* other = Put(Box(), shared, {0, 0, 0});
        Put(Box(), shared, {3, 0, 0});
        MaterialPropertyBlock block;
        block.SetColor(Material::kAlbedoColor, kGreen);
        other->SetPropertyBlock(block);
    }
    const Picture img = Shot();
    EXPECT_EQ(CountColorRegions(img, kRed, 8), 2);
    EXPECT_EQ(CountColorRegions(img, kGreen, 8), 1);
    // The override belongs to the renderer; writing it into the material would have turned all
    // three boxes green.
    EXPECT_EQ(shared->GetColor(Material::kAlbedoColor), kRed);
}

TEST_F(GLRenderTest, ManySmallAndFewLargeMeshesAllShow) {
    // Small meshes go through the CPU-merged path, large ones through instancing; both must
    // put every copy where it belongs.
    struct Case {
        int cells;
        int copies;
    };
    // Many copies of a small mesh, some of a larger one, and a single copy, which has nothing to
    // be merged with.
    for (const Case& c : {Case{1, 40}, Case{12, 9}, Case{1, 1}}) {
        ResetEngine();
        Screen::SetSize(200, 200);
        const MeshPtr mesh = Grid(c.cells);
        {
            BuildScope scope;
            MakeCamera(5);
            // Seven copies to a row, 1.3 apart: copy 8 goes to column 1 of row 1, at (-2.7, 2.7).
            // The scale of 0.8 keeps neighbours from touching, which would join copies of one
            // colour into a single region and spoil the count.
            for (int i = 0; i < c.copies; ++i)
                Put(mesh, Flat(i % 2 ? kYellow : kMagenta), {-4.0f + 1.3f * (i % 7), 4.0f - 1.3f * (i / 7), 0}, 0.8f);
        }
        const Picture img = Shot();
        SCOPED_TRACE(testing::Message() << c.cells << " cells x " << c.copies);
        EXPECT_EQ(CountColorRegions(img, kMagenta, 8) + CountColorRegions(img, kYellow, 8), c.copies);
        // The renderer's own count must agree with the picture: no copy dropped and none drawn
        // twice.
        EXPECT_EQ(static_cast<int>(RenderWorld::Get().FrameStats().instances), c.copies);
    }
}

TEST_F(GLRenderTest, SkinnedStripFollowsItsBonesAndItsBlendShape) {
    // A strip from x = 0 to 1 whose two ends ride two bones; its shape "wide" doubles its width.
    for (int cells : {1, 14}) {  // CPU-merged and GPU-skinned
        ResetEngine();
        Screen::SetSize(200, 200);
        auto mesh = Grid(cells, 0.5f, "strip");
        // Moves the grid so that x runs from 0 to 1, and flattens it to 0.3 of its height. x can
        // then serve as the weight of the second bone.
        for (Vec3& v : mesh->vertices) v = Vec3(v.x + 0.5f, v.y * 0.3f, 0);
        for (const Vec3& v : mesh->vertices) {
            BoneWeight w;
            w.index = {0, 1, 0, 0};
            // The two weights always add up to 1: a vertex at x = 0.25 follows bone 0 by 0.75 and
            // bone 1 by 0.25.
            w.weight = {1 - v.x, v.x, 0, 0};
            mesh->boneWeights.push_back(w);
        }
        // Each bind pose takes a vertex from the mesh into its bone's space. The second bone rests
        // at x = 1, so its inverse moves that end to the bone's origin, and the end then lands
        // exactly where b is put.
        mesh->bindPoses = {Mat4(1.0f), glm::inverse(glm::translate(Mat4(1.0f), Vec3(1, 0, 0)))};
        BlendShape wide{"wide", {}, {}};
        // The offset equals the vertex's own y, so at full weight y is added to itself and the
        // strip is twice as wide.
        for (const Vec3& v : mesh->vertices) wide.deltaVertices.emplace_back(0, v.y, 0);
        mesh->blendShapes.push_back(wide);
        // The vertices, weights and shapes were written directly into the mesh, so it has to be
        // told of the change before it is drawn.
        mesh->MarkModified();
        ASSERT_EQ(mesh->Validate(), "");

        Camera* cam;
        SkinnedMeshRenderer* skin;
        SceneObject *a, *b;
        {
            BuildScope scope;
            cam = MakeCamera(5);
            SceneObject* root = CreateObject("link");
            a = World::Get().Create("a", &root->GetTransform());
            b = World::Get().Create("b", &root->GetTransform());
            skin = root->AddComponent<SkinnedMeshRenderer>();
            skin->sharedMesh = mesh;
            // The order matters: weight index 0 and the first bind pose belong to a, index 1 and
            // the second to b.
            skin->bones = {a, b};
            skin->SetSharedMaterial(Flat(kMagenta));
        }
        SCOPED_TRACE(testing::Message() << mesh->VertexCount() << " vertices");
        // The strip now runs straight from a to b. The vertex at x = 0.25 blends to (-1.5, -1), a
        // quarter of the way along.
        a->GetTransform().SetPosition({-3, -2, 0});
        b->GetTransform().SetPosition({3, 2, 0});
        Picture img = Shot();
        // Both probes lie just inside the ends, on the line from a to b: at x = 2.9 its y is 2.9 *
        // 2 / 3 = 1.93. A strip torn anywhere between them would not connect.
        EXPECT_TRUE(ColorConnects(img, kMagenta, PixelOf(*cam, {-2.9f, -1.93f, 0}), PixelOf(*cam, {2.9f, 1.93f, 0}), 8));
        // Edges are smoothed: count them in, half-covered pixels too.
        const int thin = CountColorPixels(img, kMagenta, 130);

        // Weights go up to 100, which applies the shape in full.
        skin->SetBlendShapeWeight(0, 100);
        img = Shot();
        // Twice the width covers twice the pixels; the margin of a fifth allows for the smoothed
        // edges.
        EXPECT_NEAR(CountColorPixels(img, kMagenta, 130), 2 * thin, thin * 0.2);

        // Moved bones move the strip: its far end follows b, nothing stays where b was.
        b->GetTransform().SetPosition({3, -2, 0});
        img = Shot();
        EXPECT_TRUE(ColorConnects(img, kMagenta, PixelOf(*cam, {-2.9f, -2, 0}), PixelOf(*cam, {2.9f, -2, 0}), 8));
        // The strip now lies flat at y = -2, so the place of its old far end must show something
        // else.
        const Vec2i old = PixelOf(*cam, {2.9f, 1.93f, 0});
        EXPECT_NE(img.At(old.x, old.y), kMagenta);
    }
}

TEST_F(GLRenderTest, RenderTextureCameraDrawsIntoItsTextureOnly) {
    auto target = std::make_shared<RenderTexture>(64, 64, 16);
    {
        BuildScope scope;
        // The masks are opposites: the main camera sees everything but layer 5, the other camera
        // layer 5 alone. A box that shows up in the wrong picture therefore means the targets or
        // the masks were mixed up.
        MakeCamera(5)->CullingMask = ~(1 << 5);
        Camera* boxCam = MakeCamera(1, false);
        boxCam->CullingMask = 1 << 5;
        boxCam->BackgroundColor = kBlue;
        boxCam->SetTargetTexture(target);
        Put(Box(), Flat(kYellow), {0, 0, 0})->Object().SetLayer(5);
        Put(Box(), Flat(kRed), {3, 0, 0});
    }
    const Picture screen = Shot();
    EXPECT_EQ(Pixels(screen, kYellow), 0);
    EXPECT_GT(Pixels(screen, kRed), 0);
    Picture texture;
    ASSERT_TRUE(RenderWorld::Get().ReadTexture(*target, texture));
    ASSERT_EQ(texture.width, 64);
    // A camera size of 1 shows 2 units on 64 pixels, so the unit box covers about 16 to 48 each
    // way. The middle is box and the corner is background.
    EXPECT_EQ(texture.At(32, 32), kYellow);
    EXPECT_EQ(texture.At(1, 1), kBlue);
    EXPECT_EQ(Pixels(texture, kRed), 0);
}

TEST_F(GLRenderTest, BadMeshIsLeftOutWithOneErrorAndTheRestDraws) {
    LogCapture log;
    auto bad = Box(0.5f, "broken box");
    // Adds one whole triangle, so the number of indices stays a multiple of three and the index
    // out of range is what is wrong.
    bad->indices.push_back(99);
    bad->indices.push_back(0);
    bad->indices.push_back(1);
    {
        BuildScope scope;
        MakeCamera(5);
        Put(bad, Flat(kRed), {-2, 0, 0});
        Put(Box(), Flat(kGreen), {2, 0, 0});
    }
    Picture img = Shot();
    // Drawn a second time, since an error repeated in each frame would show up as a count of 2
    // below.
    img = Shot();
    EXPECT_EQ(Pixels(img, kRed), 0);
    EXPECT_GT(Pixels(img, kGreen), 0);
    EXPECT_EQ(log.Count("\"broken box\""), 1);
    EXPECT_EQ(log.Count("index 99 outside 8 vertices"), 1);
}

TEST_F(GLRenderTest, LitObjectsFaceTheLightAndKeepTheirColour) {
    auto lit = Material::Create("Standard", "lit");
    lit->SetColor(Material::kAlbedoColor, {0.9f, 0.2f, 0.2f, 1});
    {
        BuildScope scope;
        MakeCamera(5);
        SceneObject* sun = CreateObject("sun");
        // The light shines along +z, the way the camera looks, so it falls on the side of the box
        // that is seen.
        sun->GetTransform().SetRotation(LookRotation(Vec3(0, 0, 1)));
        sun->AddComponent<Light>();
        // Four units are 80 pixels, so the pixel read in the middle is well inside the face.
        Put(Box(), lit, {0, 0, 0}, 4);
    }
    const Picture img = Shot();
    const Color c = img.At(100, 100);
    // Reddish, lit (not black, not washed out to white).
    EXPECT_GT(c.r, 0.5f);
    // The material's green is under a quarter of its red; 0.6 leaves room for the lighting to add
    // some white without losing the colour.
    EXPECT_LT(c.g, c.r * 0.6f);
    EXPECT_LT(c.b, c.r * 0.6f);
}

TEST_F(GLRenderTest, LitRenderersTakeTheirEntryOfTheLookupAndOneSwapRecoloursThemAll) {
    // Two entries of one lookup on a shared grey material, and one renderer naming no entry: it
    // keeps its own colour whatever the lookup holds.
    auto lookup = [](const Color& first, const Color& second) {
        // Two pixels in the first row are filled and the rest stay transparent black, so reading a
        // wrong entry gives neither of the two colours.
        auto t = std::make_shared<FloatTexture2D>(256, 2, Color{0, 0, 0, 0});
        t->SetPixel(3, 0, first);
        t->SetPixel(4, 0, second);
        t->Apply();
        return t;
    };
    auto lit = Material::Create("Standard", "looked up");
    // Grey has no dominant channel, so any clear colour on a box must come from the lookup.
    lit->SetColor(Material::kAlbedoColor, {0.5f, 0.5f, 0.5f, 1});
    lit->SetTexture(Material::kLUT, lookup(kRed, kGreen));
    std::vector<MeshRenderer*> boxes;
    {
        BuildScope scope;
        MakeCamera(5);
        SceneObject* sun = CreateObject("sun");
        sun->GetTransform().SetRotation(LookRotation(Vec3(0, 0, 1)));
        sun->AddComponent<Light>();
        for (int i = 0; i < 3; ++i) boxes.push_back(Put(Box(), lit, {-3.0f + 3.0f * static_cast<float>(i), 0, 0}, 2));
        // Box 0 names entry 3 and box 1 entry 4. Box 2 gets no property block and stays as the
        // material has it.
        for (int i = 0; i < 2; ++i) {
            MaterialPropertyBlock entry;
            entry.SetFloat(Material::kLUTValue, static_cast<float>(3 + i));
            boxes[static_cast<size_t>(i)]->SetPropertyBlock(entry);
        }
    }
    // Names the channel that is more than twice each of the others, '=' for a grey and '?' for
    // anything between. (0.6, 0.2, 0.1) gives 'r', as 0.6 is above both 0.4 and 0.2. The boxes
    // stand 3 units apart, hence the 60 pixels from one to the next.
    auto dominant = [&](const Picture& img, int box) {
        const Color c = img.At(40 + 60 * box, 100);
        if (c.r > 2 * c.g && c.r > 2 * c.b) return 'r';
        if (c.g > 2 * c.r && c.g > 2 * c.b) return 'g';
        if (c.b > 2 * c.r && c.b > 2 * c.g) return 'b';
        return std::abs(c.r - c.g) < 0.05f && std::abs(c.g - c.b) < 0.05f ? '=' : '?';
    };
    Picture img = Shot();
    EXPECT_EQ(dominant(img, 0), 'r');
    EXPECT_EQ(dominant(img, 1), 'g');
    EXPECT_EQ(dominant(img, 2), '=');
    // Only the texture on the material changes. The boxes keep their entry numbers, so entry 3 now
    // makes box 0 blue and entry 4 makes box 1 red.
    lit->SetTexture(Material::kLUT, lookup(kBlue, kRed));
    img = Shot();
    EXPECT_EQ(dominant(img, 0), 'b');
    EXPECT_EQ(dominant(img, 1), 'r');
    EXPECT_EQ(dominant(img, 2), '=');
}

TEST_F(GLRenderTest, SmallBlocksKeepTheirPairColour) {
    // On a big board the blocks are pictures, drawn with a material of their own: the pair's
    // colour must still reach them.
    Screen::SetSize(540, 960);
    content::demo::BoardSpec spec;
    // Fifty columns on a screen 540 pixels wide leave less than 11 pixels to a cell.
    spec.columns = 50;
    spec.rows = 50;
    // Without items and links there is nothing of theirs to cover the pixels read below.
    spec.items = false;
    spec.links = false;
    const content::demo::Board board = content::demo::BuildBoard(spec);
    const Picture img = Shot();
    const Camera* cam = board.camera->GetComponent<Camera>();
    int checked = 0;
    for (const content::demo::BoardBlock& b : board.blocks) {
        // Blocks without a pair have a negative colour number, which must not be used as an index.
        // Twenty of the others are enough.
        if (b.pairColor < 0 || checked >= 20) continue;
        const Vec2i p = PixelOf(*cam, b.object->GetTransform().Position());
        const Color want = content::meshes::PairColors()[static_cast<size_t>(b.pairColor)];
        const Color got = img.At(p.x, p.y);
        // The margin allows for shading on the block, so the colour need not match exactly.
        EXPECT_NEAR(got.r, want.r, 0.2f);
        EXPECT_NEAR(got.g, want.g, 0.2f);
        EXPECT_NEAR(got.b, want.b, 0.2f);
        ++checked;
    }
    // Without this the test would also pass on a board where no block was looked at.
    EXPECT_EQ(checked, 20);
}

TEST_F(GLRenderTest, ScreenshotsOfHeadlessRunsComeFromTheRealRenderer) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tether-render-test";
    // Removing the folder first means that writing the screenshot has to create it.
    std::filesystem::remove_all(dir);
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Box(), Flat(kGreen), {0, 0, 0}, 3);
    }
    std::string error;
    ASSERT_TRUE(WriteScreenshot((dir / "shot.png").string(), error)) << error;
    Picture img;
    ASSERT_TRUE(ReadPng(dir / "shot.png", img, error)) << error;
    EXPECT_EQ(img.width, 200);
    // PNG keeps colours without loss, so the pixel read back can be compared exactly.
    EXPECT_EQ(img.At(100, 100), kGreen);

    // A path that cannot be written is an error that names it.
    EXPECT_FALSE(WriteScreenshot("/proc/no-such-folder/shot.png", error));
    EXPECT_NE(error.find("/proc/no-such-folder/shot.png"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(GLRenderTest, ScreenshotAskedForDuringARunIsWritten) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tether-request-shot.png";
    // A picture left by an earlier run would otherwise pass for the one asked for here.
    std::filesystem::remove(path);
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Box(), Flat(kMagenta), {0, 0, 0}, 3);
    }
    RunOptions options;
    options.headless = true;
    options.frames = 5;
    int frames = 0;
    // The callback runs once per frame and returns false, which lets the run go on to its five
    // frames. The request is made in the second, so frames remain in which it can be carried out.
    EXPECT_EQ(RunGame(options, nullptr, [&] {
                  if (++frames == 2) {
                      EXPECT_TRUE(RequestScreenshot(path.string()));
                      EXPECT_FALSE(RequestScreenshot(path.string()));  // one at a time
                  }
                  return false;
              }),
              0);
    EXPECT_EQ(frames, 5);
    Picture img;
    std::string error;
    ASSERT_TRUE(ReadPng(path, img, error)) << error;
    EXPECT_EQ(img.At(100, 100), kMagenta);
    std::filesystem::remove(path);
}

TEST_F(GLRenderTest, PairsShowTheirColourTheirLinkAndNothingOnceMerged) {
    Screen::SetSize(540, 960);
    content::demo::BoardSpec spec;
    spec.columns = 4;
    spec.rows = 4;
    spec.items = false;
    // With no special blocks and no empty cells, all 16 cells hold paired blocks. That makes 8
    // pairs, and every pairColor can be used as an index.
    spec.specialEvery = 0;
    spec.emptyEvery = 0;
    const content::demo::Board board = content::demo::BuildBoard(spec);
    const Camera* cam = board.camera->GetComponent<Camera>();
    ASSERT_EQ(board.pairs, 8);
    Picture img = Shot();
    // Each channel is compared by itself; one that is off by the tolerance or more is enough to
    // fail.
    auto near = [](const Color& a, const Color& b, float tol) {
        return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
    };
    // Every block shows its pair's colour, and between the two the link shows (not a block's
    // colour, not the background).
    for (size_t i = 0; i < board.blocks.size(); ++i) {
        const auto& b = board.blocks[i];
        const Color pair = content::meshes::PairColors()[static_cast<size_t>(b.pairColor)];
        // Read a quarter of a cell to the right and up from the block's centre.
        const Vec2i p = PixelOf(*cam, b.object->GetTransform().Position() + Vec3(0.25f, 0.25f, 0) * board.cellSize);
        EXPECT_TRUE(near(img.At(p.x, p.y), pair, 0.25f)) << "block " << i;
        // Deals with each pair once, from its lower index: for blocks 2 and 5 the link is checked
        // at 2 and skipped at 5.
        if (b.partner < static_cast<int>(i)) continue;
        const Vec3 mid = (b.object->GetTransform().Position() +
                          board.blocks[static_cast<size_t>(b.partner)].object->GetTransform().Position()) * 0.5f;
        const Vec2i m = PixelOf(*cam, mid + Vec3(0, 0, -0.55f));
        const Color link = img.At(m.x, m.y);
        EXPECT_FALSE(near(link, pair, 0.2f)) << "no link between the blocks of pair " << b.pairColor;
        // A sum above 2 of at most 3 means light on average: a gold of (1, 0.8, 0.3) gives 2.1, a
        // strong red of (0.9, 0.2, 0.2) only 1.3.
        EXPECT_GT(link.r + link.g + link.b, 2.0f) << "the link is light: beads and a gold cord";
    }
    // Merge the first pair: both blocks and the link are hidden, and their colour leaves the
    // screen with them.
    const auto& first = board.blocks[0];
    const Color pair = content::meshes::PairColors()[static_cast<size_t>(first.pairColor)];
    // Counted in the picture taken before anything is hidden. The comparison relies on no other
    // pair having this colour, as its blocks would stay on screen.
    const int before = CountColorPixels(img, pair, 50);
    first.object->SetActive(false);
    board.blocks[static_cast<size_t>(first.partner)].object->SetActive(false);
    // Relies on the first link being the one that joins block 0 to its partner.
    board.links[0]->SetActive(false);
    img = Shot();
    EXPECT_GT(before, 1000);
    // (A few pixels of other pairs' shading come near the colour.)
    EXPECT_LT(CountColorPixels(img, pair, 50), before / 10);
    const Vec2i p = PixelOf(*cam, first.object->GetTransform().Position());
    EXPECT_FALSE(near(img.At(p.x, p.y), pair, 0.3f));
}

namespace {

// Follows the timing through its states: off, switched on with no result yet, a first result, and
// off again. A missing result is an empty optional, not a zero.
TEST_F(GLRenderTest, GpuTimeIsMeasuredOnlyWhileAskedForAndArrivesAFrameOrMoreLater) {
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Box(), Flat(kRed), {0, 0, 0});
    }
    // Off: nothing is asked of the driver, nothing is reported.
    for (int i = 0; i < 3; ++i) Shot();
    EXPECT_FALSE(GpuTiming::LastCameraMilliseconds());

    GpuTiming::SetEnabled(true);
    Shot();
    // The frame just drawn is not read back at once: that would wait for the GPU.
    EXPECT_FALSE(GpuTiming::LastCameraMilliseconds());
    std::optional<double> ms;
    // Tests whether there is a value, not what it is, so a measured 0.0 would end the loop too.
    // The limit of 30 keeps the test from hanging when no result comes.
    for (int i = 0; i < 30 && !ms; ++i) {
        Shot();
        ms = GpuTiming::LastCameraMilliseconds();
    }
    ASSERT_TRUE(ms) << "Mesa has timer queries: a result arrives within a few frames";
    EXPECT_GE(*ms, 0.0);
    // The bounds are wide because drawing speed differs from machine to machine; they catch a
    // wrong unit or a garbage value.
    EXPECT_LT(*ms, 10000.0);

    GpuTiming::SetEnabled(false);
    // Switching off also drops the last result, so no old time can be taken for a current one.
    EXPECT_FALSE(GpuTiming::LastCameraMilliseconds());
}

// Uses the plain render fixture: even with timing switched on and frames running, the answer stays
// empty and does not turn into a time of zero.
TEST_F(RenderTest, WithoutARendererThatCanTimeTheGpuTimeIsNotKnown) {
    GpuTiming::SetEnabled(true);
    for (int i = 0; i < 5; ++i) FrameLoop::RunFrame(1.0 / 60.0);
    EXPECT_FALSE(GpuTiming::LastCameraMilliseconds());
    // The switch is static and outlives this test, so it is put back for those that follow.
    GpuTiming::SetEnabled(false);
}

}  // namespace
