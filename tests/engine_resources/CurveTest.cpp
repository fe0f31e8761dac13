#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources/Curve.h"

using namespace engine;

namespace {

// Two Hermite segments whose values were worked out by hand:
//   [0, 2]: v 0 -> 4, out0 = 1, in1 = -1 (m0 = 2, m1 = -2)
//   [2, 4]: v 4 -> 0, flat tangents
AnimationCurve TwoSegments() { return AnimationCurve({{0, 0, 0, 1}, {2, 4, -1, 0}, {4, 0, 0, 0}}); }

TEST(AnimationCurve, MatchesHandComputedHermiteValues) {
    const AnimationCurve c = TwoSegments();
    struct {
        float t, value;
    } const cases[] = {
        {0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.5f}, {1.5f, 3.75f}, {2.0f, 4.0f}, {3.0f, 2.0f}, {4.0f, 0.0f},
    };
    for (auto [t, value] : cases) EXPECT_FLOAT_EQ(c.Evaluate(t), value) << "t = " << t;
}

TEST(AnimationCurve, HoldsEndValuesOutsideTheKeys) {
    const AnimationCurve c = TwoSegments();
    EXPECT_EQ(c.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(9.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(-INFINITY), 0.0f);
    EXPECT_EQ(c.Evaluate(INFINITY), 0.0f);
    EXPECT_EQ(c.Evaluate(NAN), 0.0f);
    const AnimationCurve rising = AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_EQ(rising.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(rising.Evaluate(100.0f), 6.0f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStepAtTheSegmentStart) {
    // Either side's tangent is enough: key 0 out, or key 2 in.
    const AnimationCurve c({{0, 1, 0, INFINITY}, {1, 5, 0, 0}, {2, 7, -INFINITY, 0}, {3, 9, 0, 0}});
    EXPECT_EQ(c.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 5.0f);
    EXPECT_EQ(c.Evaluate(2.0f), 7.0f);
    EXPECT_GT(c.Evaluate(2.5f), 7.0f);  // an ordinary segment again
}

TEST(AnimationCurve, EmptyAndOneKeyCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    const AnimationCurve one({{2, 5, 1, 1}});
    for (float t : {-10.0f, 2.0f, 10.0f}) EXPECT_EQ(one.Evaluate(t), 5.0f);
}

// A resting block trusts this to skip the curve: from the answer on, every reading is the same,
// and just before it (where there is a before) the curve is still moving or stepping.
TEST(AnimationCurve, SettledFromIsWhereTheReadingStopsChanging) {
    const struct {
        const char* what;
        AnimationCurve curve;
    } cases[] = {
        {"empty", AnimationCurve()},
        {"one key", AnimationCurve({{2, 5, 1, 1}})},
        {"two segments", TwoSegments()},
        {"two keys at one time", AnimationCurve({{1, 3, 0, 0}, {1, 8, 0, 0}})},
    };
    for (const auto& [what, c] : cases) {
        SCOPED_TRACE(what);
        const float from = c.SettledFrom();
        const float settled = c.Evaluate(std::isinf(from) ? 0.0f : from);
        for (float later : {0.0f, 1e-6f, 0.5f, 3.0f, 1e6f})
            if (!std::isinf(from)) EXPECT_EQ(c.Evaluate(from + later), settled);
            else EXPECT_EQ(c.Evaluate(later - 10.0f), settled);
    }
    EXPECT_EQ(TwoSegments().SettledFrom(), 4.0f);
    const AnimationCurve step({{1, 3, 0, 0}, {1, 8, 0, 0}});
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f) << "at the shared time the first key still answers";
    EXPECT_GT(step.SettledFrom(), 1.0f);
    EXPECT_EQ(step.Evaluate(step.SettledFrom()), 8.0f);
}

TEST(AnimationCurve, Helpers) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    ASSERT_EQ(linear.keys.size(), 2u);
    EXPECT_EQ(linear.keys[0].outTangent, 2.0f);
    EXPECT_EQ(linear.keys[1].inTangent, 2.0f);
    for (float t : {0.25f, 0.5f, 1.3f, 1.9f}) EXPECT_FLOAT_EQ(linear.Evaluate(t), 2 * t);

    // Flat ends: h01(u) = 3u^2 - 2u^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);

    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
    EXPECT_EQ(constant.Evaluate(0.4f), 3.0f);

    // No division by zero for a zero-length range.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 8).Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, KeysAreKeptSorted) {
    AnimationCurve c({{2, 4, 0, 0}, {0, 0, 0, 0}, {1, 9, 0, 0}});
    EXPECT_EQ(c.keys[0].time, 0.0f);
    EXPECT_EQ(c.keys[2].time, 2.0f);
    EXPECT_EQ(c.AddKey({1.5f, 1, 0, 0}), 2u);
    EXPECT_EQ(c.AddKey({-1, 1, 0, 0}), 0u);
    EXPECT_EQ(c.Evaluate(1.5f), 1.0f);
}

}  // namespace
