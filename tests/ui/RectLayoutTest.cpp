/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a
 * rectangle in world space, and how that rectangle follows its parent and the screen. Each test
 * hangs controls under a canvas from the fixture, changes one input and reads the result back from
 * the child. Changes to a rectangle are mostly read with no frame in between, so they must take
 * effect at once. Canvas scaling is read after a forced canvas update.
 */
#include "UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

class RectLayoutTest : public UiTest {};

struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    UiRect expectedWorld;  // parent is 400 x 200 with its lower-left corner at (100, 300)
};

TEST_F(RectLayoutTest, AnchorsPivotAndSizeGiveTheWorldRectangle) {
    // The size is the anchor box plus sizeDelta. The pivot point is the place in the anchor box at
    // the pivot's fraction, moved by anchoredPosition, and the lower-left corner lies pivot * size
    // before it. For the rectangle stretched across, the width is 400 - 40 = 360 and the pivot
    // point is (300, 407), so x = 300 - 180 = 120. For the pivot outside, (300, 400) minus (2 *
    // 10, -1 * 10) gives (280, 410).
    const RectCase cases[] = {
        {"centred point anchors", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {250, 375, 100, 50}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {30, -20}, {280, 355, 100, 50}},
        {"stretched with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {110, 310, 380, 180}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {50, 20}, {10, -5}, {110, 475, 50, 20}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {50, 20}, {-10, 10}, {440, 310, 50, 20}},
        {"stretched across, pivot at the bottom", {0, .5f}, {1, .5f}, {.5f, 0}, {-40, 30}, {0, 7}, {120, 407, 360, 30}},
        {"anchor box of the right half", {.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 300, 200, 200}},
        {"pivot outside the rectangle", {.5f, .5f}, {.5f, .5f}, {2, -1}, {10, 10}, {0, 0}, {280, 410, 10, 10}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        SceneObject* canvas = MakeCanvas();
        SceneObject* parent = Box(canvas, "parent", 0, 0, 400, 200);
        // The canvas's rectangle is the screen: its lower-left corner is the screen's.
        parent->GetComponent<RectTransform>()->SetAnchoredPosition({100, 300});
        SceneObject* child = CreateUiObject("child", &parent->GetTransform());
        child->GetComponent<RectTransform>()->Set(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);
        // No frame has run since Set, so WorldRect has to reflect the new values by itself.
        const UiRect r = child->GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(r.x, c.expectedWorld.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expectedWorld.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expectedWorld.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expectedWorld.height, 1e-3f);
    }
}

TEST_F(RectLayoutTest, StretchedChildrenFollowTheirParentsSize) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* parent = Box(canvas, "parent", 0, 0, 400, 200);
    SceneObject* child = CreateUiObject("child", &parent->GetTransform());
    auto* rt = child->GetComponent<RectTransform>();
    rt->Set({0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {0, 0});
    SceneObject* grandchild = CreateUiObject("grandchild", &child->GetTransform());
    // All anchors and the pivot are at the upper right, so the grandchild's corner coincides with
    // the child's and shows whether a resize passes through two levels.
    grandchild->GetComponent<RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {20, 20}, {0, 0});

    parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    // The inset of -10 is shared by both sides: the child is 600 - 10 = 590 wide and runs from 5
    // to 595, which is where the grandchild's right edge must be.
    EXPECT_EQ(rt->Size(), Vec2(590, 290));
    const UiRect g = grandchild->GetComponent<RectTransform>()->WorldRect();
    EXPECT_NEAR(g.XMax(), 595, 1e-3f);
    EXPECT_NEAR(g.YMax(), 295, 1e-3f);
}

TEST_F(RectLayoutTest, MovingTheTransformDirectlyIsKeptAsTheAnchoredPosition) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* parent = Box(canvas, "parent", 100, 100, 400, 200);
    SceneObject* child = CreateUiObject("child", &parent->GetTransform());
    auto* rt = child->GetComponent<RectTransform>();
    rt->Set({1, 1}, {1, 1}, {.5f, .5f}, {10, 10}, {0, 0});  // centred on the parent's top-right corner (500, 300)

    child->GetTransform().SetPosition({520, 290, 0});
    // The frames give the layout a chance to pull the child back to its old anchored position. The
    // move must survive them and turn up as the offset from the anchor: 520 - 500 = 20 and 290 -
    // 300 = -10.
    Frames(2);
    EXPECT_EQ(rt->AnchoredPosition(), Vec2(20, -10));
    EXPECT_EQ(child->GetTransform().Position(), Vec3(520, 290, 0));

    // The anchors still count: the parent growing to the right carries the child along.
    parent->GetComponent<RectTransform>()->SetSizeDelta({500, 200});
    // The anchor corner moves from (500, 300) to (600, 300), and the kept offset of (20, -10) puts
    // the child at (620, 290).
    EXPECT_EQ(child->GetTransform().Position(), Vec3(620, 290, 0));
}

TEST_F(RectLayoutTest, ScaleWithScreenSizeLaysOutInTheReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // A match of 0 uses the width alone, 540 / 1080 = 0.5, and a match of 1 the height alone, 3840
    // / 1920 = 2. Halfway, the ratios 1 and 2 blend as a geometric mean, the square root of 2, and
    // not as the average 1.5.
    const Case cases[] = {{540, 960, 0, 0.5f}, {2160, 3840, 1, 2}, {1080, 3840, 0.5f, 1.41421356f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ResetEngine();
        Screen::SetSize(c.width, c.height);
        SceneObject* canvasObject = MakeCanvas();
        auto* canvas = canvasObject->GetComponent<Canvas>();
        canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1080, 1920};
        canvas->matchWidthOrHeight = c.match;
        SceneObject* corner = CreateUiObject("corner", &canvasObject->GetTransform());
        corner->GetComponent<RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0});
        // The scale settings were changed after the canvas was made, so the canvas is updated
        // before its scale and the corner's rectangle are read.
        Canvas::ForceUpdateCanvases();

        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        const UiRect r = corner->GetComponent<RectTransform>()->WorldRect();
        // The corner control sits in the screen's corner and keeps its reference size.
        EXPECT_NEAR(r.XMax(), static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(r.YMax(), static_cast<float>(c.height), 1e-2f);
        // World rectangles are in screen pixels, so 100 reference units at a scale of 0.5 measure
        // 50.
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-2f);
    }
}

}  // namespace
