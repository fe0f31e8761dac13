// The links as the real renderer draws them, on two small fixture levels: each link has a dark
// edge that parts it from what lies behind, a link that holds a dragged block back turns hot in
// the picture, and where links cross the dragged pair's link is drawn over the other.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Renderer.h"
#include "gameplay/Block.h"
#include "gameplay/Links/Link.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class LinkPicturesTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        content::SetLevelsFolder(std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/feel");
        engine::Screen::SetSize(720, 1280);
        std::string why;
        gl = engine::OffscreenRenderer::Start(why);
        if (!gl) GTEST_SKIP() << "no GL renderer: " << why;
    }
    void TearDown() override {
        gl.reset();
        engine::Screen::SetSize(1080, 1920);
        ScreensTest::TearDown();
    }

    static Block* BlockAt(GridPosition g) {
        for (const auto& ref : GameSequence::Instance->Blocks())
            if (auto* b = dynamic_cast<Block*>(ref.Get()); b && b->StartGridPosition == g) return b;
        return nullptr;
    }
    static std::vector<Link*> Links() {
        std::vector<Link*> found;
        for (const auto& root : engine::SceneManager::Get().ActiveScene()->Roots())
            root->GetComponentsInChildren(found, false);
        return found;
    }
    // A world point's pixel in a picture (rows from the top).
    static Vec2 Pixel(Vec3 world) {
        const Vec3 p = engine::Camera::Main()->WorldToScreenPoint(world);
        return {p.x, static_cast<float>(engine::Screen::Height()) - p.y};
    }
    static Vec2 PixelOfBlock(const Block& b) {
        const Vec3 p = engine::Camera::Main()->WorldToScreenPoint(Vec3(b.Position(), 0));
        return {p.x, p.y};
    }
    // The bones' ends, in picture pixels: the link's line on screen.
    static void Ends(const Link& link, Vec2& a, Vec2& b) {
        a = Pixel(link._bones.front()->GetTransform().Position());
        b = Pixel(link._bones.back()->GetTransform().Position());
    }
    static engine::Color At(const engine::Picture& p, Vec2 px) {
        return p.At(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
    }
    static float Luma(const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    static float Apart(const engine::Color& a, const engine::Color& b) {
        return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
    }
    // The mean colour of the 3x3 pixels around a point.
    static engine::Color Around(const engine::Picture& p, Vec2 px) {
        engine::Color sum{0, 0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const engine::Color c = At(p, px + Vec2(dx, dy));
                sum = {sum.r + c.r / 9, sum.g + c.g / 9, sum.b + c.b / 9, 1};
            }
        return sum;
    }
    engine::Picture Shot() {
        engine::Picture p;
        EXPECT_TRUE(gl->Capture(p));
        return p;
    }
    // A finger down on the block and moved by `by` pixels over `frames` frames; it stays down.
    static void Hold(const Block& b, Vec2 by, int frames) {
        const Vec2 from = PixelOfBlock(b);
        engine::Input::QueueTouch(0, engine::TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= frames + 10; ++i) {
            engine::Input::QueueTouch(0, engine::TouchPhase::Moved,
                                      from + by * std::min(1.0f, static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
    }
    static void Lift(const Block& b) {
        engine::Input::QueueTouch(0, engine::TouchPhase::Ended, PixelOfBlock(b));
        Frames(30);
    }

    std::unique_ptr<engine::OffscreenRenderer> gl;
};

// Red enough to read as the strain, whatever the pair's own colour: the resting cord is gold
// tinted with the pair's colour, its beads the pair's colour lightened.
bool Hot(const engine::Color& c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }

TEST_F(LinkPicturesTest, ALinkHasADarkEdgeAndIsDrawnHotWhileItHoldsADraggedBlockBack) {
    StartGame();
    Block* block = BlockAt({0, 1});
    ASSERT_TRUE(block && block->ConnectedBlock());
    Link* link = Links().empty() ? nullptr : Links().front();
    ASSERT_NE(link, nullptr);

    // The middle of the link, over the freeze block between the pair: away from both blocks.
    auto hotShare = [&](const engine::Picture& p) {
        Vec2 a, b;
        Ends(*link, a, b);
        int hot = 0, samples = 0;
        for (float t = 0.35f; t <= 0.651f; t += 0.05f, ++samples) hot += Hot(Around(p, a + (b - a) * t));
        return static_cast<float>(hot) / static_cast<float>(samples);
    };
    const engine::Picture rest = Shot();
    EXPECT_EQ(hotShare(rest), 0) << "a resting link is drawn hot";
    {
        // Across the link's middle, over the pale freeze block: a dark edge beside the cord.
        Vec2 a, b;
        Ends(*link, a, b);
        const Vec2 along = glm::normalize(b - a);
        const Vec2 side(-along.y, along.x);
        const Vec2 middle = (a + b) * 0.5f;
        float darkest = 1;
        for (int k = -10; k <= 10; ++k) darkest = std::min(darkest, Luma(At(rest, middle + side * static_cast<float>(k))));
        const float beside = std::min(Luma(At(rest, middle + side * 22.0f)), Luma(At(rest, middle - side * 22.0f)));
        EXPECT_LT(darkest, 0.3f) << "no dark edge along the link";
        EXPECT_GT(beside, 0.6f) << "the probe is not over the pale freeze block";
    }

    // Pulled straight away from the boxed-in partner, a cell and a half.
    const float cell = glm::distance(PixelOfBlock(*block), PixelOfBlock(*block->ConnectedBlock())) / 2;
    Hold(*block, {-1.5f * cell, 0}, 15);
    const engine::Picture held = Shot();
    EXPECT_GE(hotShare(held), 0.8f) << "the held link is not drawn hot";
    std::string error;
    engine::WritePng(std::string(TETHER_BINARY_DIR) + "/screens/link-held.png", held, error);

    Lift(*block);
    EXPECT_EQ(hotShare(Shot()), 0) << "let go, the link is still drawn hot";
}

TEST_F(LinkPicturesTest, WhereLinksCrossTheDraggedPairsLinkIsDrawnOverTheOther) {
    WriteFile(SavePath(), "{\"Level\":2}");
    StartGame();
    // The pairs from the middle of the top row to the middle of the bottom row, one leaning
    // each way: their links cross over the gap between the two middle blocks.
    Block* across = BlockAt({2, 0});
    Block* down = BlockAt({1, 0});
    ASSERT_TRUE(across && down);
    Link* acrossLink = nullptr;
    Link* downLink = nullptr;
    for (Link* l : Links()) {
        if (l->_firstBlock.Get() == across) acrossLink = l;
        if (l->_firstBlock.Get() == down) downLink = l;
    }
    ASSERT_TRUE(acrossLink && downLink);

    auto crossing = [&](Vec2& at) {
        Vec2 a, b, c, d;
        Ends(*acrossLink, a, b);
        Ends(*downLink, c, d);
        const Vec2 r = b - a, q = d - c;
        const float den = r.x * q.y - r.y * q.x;
        if (std::fabs(den) < 1e-3f) return false;
        const float t = ((c.x - a.x) * q.y - (c.y - a.y) * q.x) / den;
        at = a + r * t;
        return t > 0 && t < 1;
    };
    // The picture at the crossing, with both links and with only the dragged one.
    struct Seen {
        engine::Color both, alone;
    };
    auto look = [&](Block& dragged, Link& other) {
        Hold(dragged, {0, 3}, 3);
        Vec2 at{0, 0};
        EXPECT_TRUE(crossing(at)) << "the links do not cross";
        Seen seen;
        seen.both = Around(Shot(), at);
        engine::Renderer* hide = other._meshRenderer.Get();
        hide->SetEnabled(false);
        seen.alone = Around(Shot(), at);
        hide->SetEnabled(true);
        Lift(dragged);
        return seen;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the pair leaning left dragged" : "the pair leaning right dragged");
        Block& dragged = round == 0 ? *across : *down;
        Link& other = round == 0 ? *downLink : *acrossLink;
        const Seen seen = look(dragged, other);
        EXPECT_LT(Apart(seen.both, seen.alone), 0.08f) << "the dragged pair's link is not drawn on top";
    }

}

}  // namespace
