/*
 * Flies reward icons from a start control to a target and checks the pool that supplies them,
 * their path and scale over time, and how a flight ends. Spawn takes idle icons from the layer in
 * pool order, adds copies of the template when they run out and gives them the settings; frames
 * then move them until they arrive and become idle again. Layer builds the scene and must run
 * after any ResetEngine, since start, target and the layer belong to the scene it makes.
 */
#include <cmath>

#include "ui/UiFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "presentation/Reward/RewardUI.h"

using namespace engine;

namespace {

class RewardUITest : public uitest::UiTest {
protected:
    // A layer with an icon template, a start control in the lower left and a target in the
    // upper right of the screen.
    RewardUI* Layer(bool prewarm, int prewarmCount = 50) {
        SceneObject* canvas = MakeCanvas();
        start = Box(canvas, "Start", 100, 200, 10, 10)->GetComponent<RectTransform>();
        target = Box(canvas, "Target", 700, 1600, 10, 10)->GetComponent<RectTransform>();
        SceneObject* root = CreateUiObject("Rewards", &canvas->GetTransform());
        root->GetComponent<RectTransform>()->Stretch();
        SceneObject* icon = CreateUiObject("Icon", &root->GetTransform());
        icon->AddComponent<Image>();
        icon->AddComponent<RewardItemUI>();
        // Set up before the layer is created, as the editor would have.
        root->SetActive(false);
        auto* layer = root->AddComponent<RewardUI>();
        layer->_originalObject = icon;
        layer->_prewarm = prewarm;
        layer->_prewarmCount = prewarmCount;
        // Activation comes last because the layer fills its pool at that moment and needs the
        // template and the prewarm values by then.
        root->SetActive(true);
        return layer;
    }
    // Curves, delay and area keep their defaults, and a duration of one second makes an icon's
    // progress equal to the seconds it has flown.
    static RewardItemSettings Straight() {
        RewardItemSettings s;
        s.Icon.size = {64, 32};
        s.Duration = 1;
        return s;
    }
    // Counts the icons' own flags, as a check on the layer's ActiveCount that does not rely on it.
    static int Active(const RewardUI& layer) {
        int n = 0;
        for (const auto& item : layer.Items()) n += item->Active;
        return n;
    }
    static Vec3 StartOf(const RectTransform* r) { return r->WorldPosition(); }

    RectTransform* start = nullptr;
    RectTransform* target = nullptr;
};

TEST_F(RewardUITest, SpawnReusesIdleIconsInOrderAndCreatesOnlyTheMissingOnes) {
    struct Case {
        const char* name;
        bool prewarm;
        // flyingBefore icons are sent off first, so that the Spawn under test finds a pool that is
        // partly busy.
        int prewarmCount, flyingBefore, count;
        size_t poolAfter;
        int activeAfter;
    };
    // In the second row five icons are prewarmed and two are flying. Of the eight asked for, three
    // come from the idle ones and five are created, so the pool grows to 5 + 5 = 10 and all ten
    // fly. A count of zero or less changes nothing.
    const Case cases[] = {
        {"50 prewarmed, 5 asked", true, 50, 0, 5, 50, 5},
        {"3 idle and 2 flying, 8 asked", true, 5, 2, 8, 10, 10},
        {"count 0", true, 4, 0, 0, 4, 0},
        {"count below 0", false, 0, 0, -3, 0, 0},
        {"empty pool", false, 0, 0, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        RewardUI* layer = Layer(c.prewarm, c.prewarmCount);
        ASSERT_EQ(layer->Items().size(), static_cast<size_t>(c.prewarm ? c.prewarmCount : 0));
        layer->Spawn(Straight(), start, target, c.flyingBefore);
        // Taken after the first Spawn, so it holds the pool exactly as the second one finds it.
        std::vector<const RewardItemUI*> before;
        for (const auto& item : layer->Items()) before.push_back(item.Get());
        layer->Spawn(Straight(), start, target, c.count);
        EXPECT_EQ(layer->Items().size(), c.poolAfter);
        EXPECT_EQ(Active(*layer), c.activeAfter);
        EXPECT_EQ(layer->ActiveCount(), c.activeAfter);
        // The pool keeps its order: existing icons first, new ones appended.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(layer->Items()[i].Get(), before[i]);
        // True for the first row alone: the five icons used must be the first five, not any five.
        if (c.count == 5 && c.prewarm) {
            for (size_t i = 0; i < layer->Items().size(); ++i) EXPECT_EQ(layer->Items()[i]->Active, i < 5) << i;
        }
    }
}

TEST_F(RewardUITest, DefaultCurvesFlyStraightAtConstantSpeedAndShrinkToNothing) {
    RewardUI* layer = Layer(false);
    layer->Spawn(Straight(), start, target, 2);
    const RewardItemUI* item = layer->Items()[0].Get();
    EXPECT_EQ(item->GetTransform().Parent(), &layer->GetTransform());
    const Vec3 from = StartOf(start), to = target->WorldPosition();
    // Waiting: the image stays off until the first step.
    EXPECT_FALSE(item->GetComponent<Image>()->Enabled());
    EXPECT_EQ(item->GetComponent<RectTransform>()->Size(), Vec2(64, 32));
    // Summed frame by frame and capped at 1 in the same way as the icon's progress, so the two can
    // be compared closely.
    float t = 0;
    int frames = 0;
    // The limit ends the loop if the icon never arrives; the upper bound on frames below then
    // fails.
    while (frames < 70) {
        Frames(1);
        ++frames;
        t = std::min(1.0f, t + Time::DeltaTime());
        // Leaves before the checks, because an icon that has arrived has its image off and would
        // fail them.
        if (!item->Active) break;
        SCOPED_TRACE(frames);
        EXPECT_TRUE(item->GetComponent<Image>()->Enabled());
        EXPECT_NEAR(item->T(), t, 1e-4f);
        const Vec3 p = item->GetTransform().Position();
        // With the default curves the position is a plain blend and the scale runs against it: at
        // t = 0.25 the icon is a quarter of the way along and at scale 0.75.
        const Vec3 expected = from + (to - from) * t;
        EXPECT_NEAR(p.x, expected.x, 0.05f);
        EXPECT_NEAR(p.y, expected.y, 0.05f);
        EXPECT_NEAR(item->GetTransform().LocalScale().x, 1 - t, 1e-4f);
    }
    // One second of frames at 60 a second, give or take the rounding of the sum.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
    // Arrived: idle again, image off (and the icon hidden), at the target and shrunk to nothing.
    EXPECT_FALSE(item->Active);
    EXPECT_FALSE(item->GetComponent<Image>()->Enabled());
    EXPECT_FALSE(item->Object().ActiveSelf());
    EXPECT_NEAR(item->GetTransform().Position().x, to.x, 0.05f);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 0, 1e-4f);
    EXPECT_EQ(layer->ActiveCount(), 0);
}

TEST_F(RewardUITest, MoveCurveIsCutAtTheTargetAndScaleCurveMayEnlarge) {
    RewardUI* layer = Layer(false);
    RewardItemSettings s = Straight();
    // The curve's value is 6t, which reaches 1 after ten of the sixty frames; from there on the
    // icon must stay on the target.
    s.MoveCurve = AnimationCurve::Linear(0, 0, 0.5f, 3);  // far past the target from a sixth on
    s.ScaleCurve = AnimationCurve::Constant(0, 1, 2.5f);
    layer->Spawn(s, start, target, 1);
    const RewardItemUI* item = layer->Items()[0].Get();
    // Thirty frames are half the flight, so the icon is still active and its last position comes
    // from the cut and not from arriving.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const Vec3 p = item->GetTransform().Position();
        // The target lies to the right of and above the start, so an upper bound on both
        // coordinates is enough to catch overshooting.
        EXPECT_LE(p.x, target->WorldPosition().x + 1e-3f);
        EXPECT_LE(p.y, target->WorldPosition().y + 1e-3f);
        EXPECT_FLOAT_EQ(item->GetTransform().LocalScale().x, 2.5f);
    }
    EXPECT_NEAR(item->GetTransform().Position().x, target->WorldPosition().x, 1e-3f);
}

TEST_F(RewardUITest, DelayHoldsEachIconOnItsStartAndTheAreaScattersThem) {
    RewardUI* layer = Layer(false);
    RewardItemSettings s = Straight();
    s.Delay = 0.5f;
    s.SpawnArea = {40, 20};
    layer->Spawn(s, start, target, 20);
    bool someWait = false;
    for (const auto& item : layer->Items()) {
        // The area is a reach to either side: offsets run from -40 to 40 and from -20 to 20, and
        // depth is left alone.
        EXPECT_LE(std::abs(item->StartOffset.x), 40.0f);
        EXPECT_LE(std::abs(item->StartOffset.y), 20.0f);
        EXPECT_EQ(item->StartOffset.z, 0.0f);
        EXPECT_GE(item->Delay, 0.0f);
        EXPECT_LE(item->Delay, 0.5f);
        someWait = someWait || item->Delay > 2 * Time::FixedDeltaTime();
    }
    // Delays differ from icon to icon. Without one that clearly outlasts the next frame, the loop
    // below could pass without checking anything.
    ASSERT_TRUE(someWait);
    Frames(1);
    for (const auto& item : layer->Items())
        if (item->Delay > 0) {
            EXPECT_FALSE(item->GetComponent<Image>()->Enabled());
            EXPECT_EQ(item->T(), 0.0f);
        }
}

TEST_F(RewardUITest, ADurationOfNothingArrivesAtOnceWithOneWarning) {
    // Zero, negative and NaN are separate ways to spoil a division by the duration; NaN also slips
    // past a test such as duration <= 0.
    for (const float duration : {0.0f, -2.0f, NAN}) {
        SCOPED_TRACE(duration);
        ResetEngine();
        log.entries.clear();
        RewardUI* layer = Layer(false);
        RewardItemSettings s = Straight();
        s.Duration = duration;
        layer->Spawn(s, start, target, 3);
        // Three icons share one Spawn and give one warning between them.
        EXPECT_EQ(log.CountContaining(LogType::Warning, "RewardUI on \"Rewards\": a reward's Duration"), 1);
        Frames(1);
        for (const auto& item : layer->Items()) {
            EXPECT_FALSE(item->Active);
            const Vec3 p = item->GetTransform().Position();
            // Progress computed from such a duration could be infinite or NaN and would carry over
            // into the position.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_NEAR(p.x, target->WorldPosition().x, 1e-3f);
        }
    }
}

TEST_F(RewardUITest, HidingTheLayerEndsEveryFlightForGood) {
    RewardUI* layer = Layer(false);
    layer->Spawn(Straight(), start, target, 4);
    Frames(3);
    layer->Object().SetActive(false);
    // Shown again with no frame in between, so the flights must have been ended by the switching
    // itself and not by a later update.
    layer->Object().SetActive(true);
    EXPECT_EQ(Active(*layer), 0);
    EXPECT_EQ(layer->ActiveCount(), 0);
    const Vec3 where = layer->Items()[0]->GetTransform().Position();
    Frames(3);
    // Compared exactly: an icon that resumed its flight would have moved in these three frames.
    EXPECT_EQ(layer->Items()[0]->GetTransform().Position(), where);
    for (const auto& item : layer->Items()) EXPECT_FALSE(item->GetComponent<Image>()->Enabled());
}

}  // namespace
