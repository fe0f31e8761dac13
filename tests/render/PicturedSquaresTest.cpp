// Small pictured squares facing the camera take the renderer's cheap ways: a point each, or one
// strip for a row of them one cell apart. Either way they must look like the same squares drawn
// as ordinary meshes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Texture.h"

using namespace render_test;

namespace {

// Four coloured quarters (red top left, green top right, blue bottom left, white bottom right),
// drawn texel for texel.
std::shared_ptr<Texture2D> Quarters() {
    static const auto picture = [] {
        auto t = std::make_shared<Texture2D>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t->SetPixel(x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : Color::White()));
        t->filterMode = FilterMode::Point;
        t->Apply();
        return t;
    }();
    return picture;
}

// A square of side 1 with the whole picture on it. `spare` adds a vertex no triangle uses: the
// renderer then draws it as the mesh it is, which is what the cheap ways are held to.
MeshPtr Square(bool spare) {
    auto m = std::make_shared<Mesh>(spare ? "square as a mesh" : "square");
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->indices = {0, 1, 2, 0, 2, 3};
    if (spare) {
        m->vertices.emplace_back(0, 0, 0);
        m->uv.emplace_back(0.5f, 0.5f);
        m->normals.emplace_back(0, 0, -1);
    }
    m->MarkModified();
    return m;
}

MaterialPtr Pictured(Color albedo, Color emission) {
    auto m = Flat(albedo, "pictured");
    m->SetTexture(Material::kMainTex, Quarters());
    m->SetColor(Material::kEmissionColor, emission);
    return m;
}

bool Near(const Color& p, const Color& q, float tolerance = 0.02f) {
    return std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)}) <= tolerance;
}

// Pixels of two pictures that differ by more than a quarter in some channel.
int Differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !Near(a.At(x, y), b.At(x, y), 0.25f);
    return n;
}

}  // namespace

TEST_F(GLRenderTest, PicturedSquaresAsPointsLookLikeTheirMeshes) {
    // Turned a right angle or part of one, glowing or not; a square of 2 units is 40 pixels.
    struct Case {
        float turn;
        Color albedo, emission;
    };
    const Color dim{0.5f, 0.5f, 0.5f, 1};
    const Color glow{0, 0, 0.5f, 1};
    for (const Case& c : {Case{0, Color::White(), Color::Black()}, Case{90, Color::White(), Color::Black()},
                          Case{0, dim, glow}, Case{33, dim, glow}, Case{-135, Color::White(), Color::Black()}}) {
        SCOPED_TRACE(testing::Message() << "turned " << c.turn);
        Picture shots[2];
        for (int spare = 0; spare < 2; ++spare) {
            ResetEngine();
            Screen::SetSize(200, 200);
            {
                BuildScope scope;
                MakeCamera(5);
                MeshRenderer* r = Put(Square(spare == 1), Pictured(c.albedo, c.emission), {0.5f, -0.5f, 0}, 2);
                r->GetTransform().SetRotation(Euler(0, 0, c.turn));
            }
            shots[spare] = Shot();
        }
        // The turned square's corners stick out of its upright square: they must be there, and
        // the point's own corners beyond the picture must stay empty.
        EXPECT_LT(CountColorPixels(shots[0], Color::Black(), 8), 200 * 200 - 1500);
        // Edges may differ by a pixel; the picture itself may not.
        EXPECT_LT(Differing(shots[0], shots[1]), 40);
    }
}

TEST_F(GLRenderTest, RowsOfPicturedSquaresOneCellApartLookLikeTheirSquares) {
    // Squares 0.8 across, one unit apart in rows: a row of alike ones is drawn as one strip.
    // Drawn in a shuffled order no two are neighbours in the batch, and each is a point; the
    // pictures must agree. Tinted ones in the middle of a row split it.
    auto plain = Pictured(Color::White(), Color::Black());
    auto tinted = Pictured({1, 0.5f, 0.5f, 1}, Color::Black());
    struct Spot {
        Vec3 at;
        bool tint;
    };
    std::vector<Spot> spots;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            spots.push_back({{-3.5f + static_cast<float>(col), 2.0f - 2.0f * static_cast<float>(row), 0},
                             row == 1 && (col == 3 || col == 4)});
    const MeshPtr square = Square(false);
    Picture shots[2];
    Camera* cam = nullptr;
    for (int shuffled = 0; shuffled < 2; ++shuffled) {
        ResetEngine();
        Screen::SetSize(200, 200);
        std::vector<Spot> order = spots;
        if (shuffled)
            for (size_t i = 0; i < order.size(); ++i) std::swap(order[i], order[(i * 7 + 3) % order.size()]);
        {
            BuildScope scope;
            cam = MakeCamera(5);
            for (const Spot& s : order) Put(square, s.tint ? tinted : plain, s.at, 0.8f);
        }
        shots[shuffled] = Shot();
    }
    EXPECT_LT(Differing(shots[0], shots[1]), 40);
    // Between two squares of a row the background shows; inside each, its picture's quarters.
    for (const Spot& s : spots) {
        const Vec2i gap = PixelOf(*cam, s.at + Vec3(0.5f, 0, 0));
        if (s.at.x < 3) {
            EXPECT_EQ(shots[0].At(gap.x, gap.y), Color::Black());
        }
        const Vec2i topLeft = PixelOf(*cam, s.at + Vec3(-0.2f, 0.2f, 0));
        const Vec2i bottomRight = PixelOf(*cam, s.at + Vec3(0.2f, -0.2f, 0));
        EXPECT_TRUE(Near(shots[0].At(topLeft.x, topLeft.y), kRed));
        const Color lower = s.tint ? Color{1, 0.5f, 0.5f, 1} : Color::White();
        EXPECT_TRUE(Near(shots[0].At(bottomRight.x, bottomRight.y), lower));
    }
}
