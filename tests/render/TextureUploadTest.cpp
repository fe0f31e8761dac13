// Pictures made in code live on the GPU only once drawn: the CPU copy goes after the upload and a
// new renderer (as after a lost GL context) has the picture painted again, looking the same.
#include "RenderFixture.h"
#include "engine/render/Texture.h"

using namespace render_test;

namespace {

// Red on the left half, green on the right, drawn texel for texel.
void PaintHalves(Texture2D& t) {
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) t.SetPixel(x, y, x < t.Width() / 2 ? kRed : kGreen);
}

std::shared_ptr<Texture2D> Halves(bool withSource) {
    auto t = std::make_shared<Texture2D>(8, 8);
    PaintHalves(*t);
    t->filterMode = FilterMode::Point;
    t->Apply();
    if (withSource)
        t->SetSource([] {
            Texture2D again(8, 8);
            PaintHalves(again);
            return again.Pixels();
        });
    return t;
}

MeshPtr Square() {
    auto m = std::make_shared<Mesh>("pictured square");
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->indices = {0, 1, 2, 0, 2, 3};
    m->MarkModified();
    return m;
}

MaterialPtr Showing(const std::shared_ptr<Texture2D>& t) {
    auto m = Flat(Color::White(), "pictured");
    m->SetTexture(Material::kMainTex, t);
    return m;
}

}  // namespace

TEST_F(GLRenderTest, UploadedPicturesWithASourceLetTheirPixelsGoAndAreRemadeForANewRenderer) {
    const auto painted = Halves(true);  // made by code that can make it again
    const auto edited = Halves(true);   // then changed by hand: its own source from then on
    const auto loaded = Halves(false);  // no source (a file read once, say): keeps its pixels
    edited->SetPixel(0, 0, kBlue);
    edited->Apply();
    {
        BuildScope scope;
        MakeCamera(5);
        Put(Square(), Showing(painted), {-3, 0, 0}, 2);
        Put(Square(), Showing(edited), {0, 0, 0}, 2);
        Put(Square(), Showing(loaded), {3, 0, 0}, 2);
    }
    const Picture first = Shot();
    EXPECT_FALSE(painted->HoldsPixels()) << "the GPU has it; the CPU copy should be gone";
    EXPECT_TRUE(edited->HoldsPixels());
    EXPECT_TRUE(loaded->HoldsPixels());
    // Each square shows red and green halves.
    EXPECT_EQ(CountColorRegions(first, kRed, 8), 3);
    EXPECT_EQ(CountColorRegions(first, kGreen, 8), 3);

    // Asked for again, the pixels come back as they were.
    EXPECT_EQ(painted->GetPixel(1, 1), kRed);
    EXPECT_EQ(painted->GetPixel(6, 1), kGreen);
    painted->LetPixelsGo();

    // A new renderer knows none of the textures: it uploads them again from their sources.
    gl_.reset();
    std::string error;
    gl_ = OffscreenRenderer::Start(error);
    ASSERT_TRUE(gl_) << error;
    const Picture again = Shot();
    ASSERT_EQ(again.width, first.width);
    ASSERT_EQ(again.height, first.height);
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) differing += !(first.At(x, y) == again.At(x, y));
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(painted->HoldsPixels());
}

TEST(TextureSourceTest, ASourceThatMakesAnotherSizeIsReportedAndDrawsWhite) {
    LogCapture log;
    Texture2D t(4, 4, kRed);
    t.name = "wrong";
    t.SetSource([] { return std::vector<uint8_t>(3 * 3 * 4, 0); });
    t.LetPixelsGo();
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    EXPECT_EQ(log.Count("texture \"wrong\""), 1);
}
