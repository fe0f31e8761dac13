/*
 * Colours and gradients are checked as plain values, with no engine fixture. The colour tests turn
 * channels into hex text and back and try the arithmetic; the gradient tests evaluate one
 * three-colour gradient in its blending and fixed modes, then gradients with missing keys. Colour
 * keys and alpha keys are separate lists with their own times, so an evaluated colour is put
 * together from two lookups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/resources/Color.h"
#include "engine/resources/Gradient.h"

using namespace engine;

namespace {

TEST(Color, ToHexRoundsHalfToEvenAndClamps) {
    struct {
        float channel;
        const char* hex;
    } const cases[] = {
        {0.0f, "00"},        {1.0f, "FF"},
        {0.5f, "80"},        // 127.5 -> 128 (even)
        {2.5f / 255, "02"},  // 2.5 -> 2
        {1.5f / 255, "02"},  // 1.5 -> 2
        {3.5f / 255, "04"},  // 3.5 -> 4
        {0.1f, "1A"},        // 25.5 -> 26
        {0.2f, "33"},        // 51
        {-0.3f, "00"},       {1.7f, "FF"},  {INFINITY, "FF"}, {NAN, "00"},
    };
    // Each value is tried as the first channel and as the last, so both ends of the eight-digit
    // text are covered.
    for (auto [channel, hex] : cases) {
        const std::string h(hex);
        EXPECT_EQ(ToHexRGBA({channel, 0, 0, 1}), h + "0000FF") << channel;
        EXPECT_EQ(ToHexRGBA({0, 0, 0, channel}), "000000" + h) << channel;
    }
}

TEST(Color, FromHex) {
    Color c;
    ASSERT_TRUE(Color::FromHex("#FF8000", c));
    EXPECT_EQ(c, (Color{1, 128 / 255.0f, 0, 1}));
    ASSERT_TRUE(Color::FromHex("#0a0B0c80", c));
    EXPECT_EQ(c, (Color{10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 128 / 255.0f}));

    // A failed parse must leave the output untouched. The bad texts cover a missing #, wrong
    // lengths, letters that are not hex digits and a space.
    const Color before = c;
    for (const char* bad : {"", "#", "FF8000", "#FF80", "#FF800", "#FF80000", "#GG0000", "#FF 000", "#FF8000801"})
        EXPECT_FALSE(Color::FromHex(bad, c)) << bad;
    EXPECT_EQ(c, before);
}

TEST(Color, EveryByteSurvivesHexBothWays) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
        // High four bits first, then the low four: 26 is 1 and 10, giving "1A".
        const std::string byte{kDigits[b >> 4], kDigits[b & 15]};
        Color c;
        ASSERT_TRUE(Color::FromHex("#" + byte + byte + byte + byte, c));
        EXPECT_EQ(ToHexRGBA(c), byte + byte + byte + byte);
    }
}

TEST(Color, Arithmetic) {
    // Binary fractions, so that every result is exact.
    const Color a{0.25f, 0.5f, 0.75f, 1.0f};
    const Color b{0.75f, 0.0f, 0.25f, 0.0f};
    EXPECT_EQ(a + b, (Color{1.0f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(a - a, Color::Clear());
    // Scaling does not clamp: channels above 1, such as 1.5 and 2, are kept.
    EXPECT_EQ(a * 2.0f, (Color{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(a * b, (Color{0.1875f, 0.0f, 0.1875f, 0.0f}));
    EXPECT_EQ(Lerp(a, b, 0.5f), (Color{0.5f, 0.25f, 0.5f, 0.5f}));
    // The blend factor is held to 0..1, so 3 gives b itself and -1 gives a.
    EXPECT_EQ(Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Lerp(a, b, -1.0f), a);
}

Gradient RedToBlue(GradientMode mode) {
    // The red key carries an alpha of 0.3 that must not show in any result; alpha comes only from
    // the second list, falling from 1 at time 0 to 0 at time 1.
    return Gradient({{{1, 0, 0, 0.3f}, 0.2f}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 0.8f}}, {{1, 0}, {0, 1}}, mode);
}

TEST(Gradient, BlendsNeighboursAndHoldsEnds) {
    const Gradient g = RedToBlue(GradientMode::Blend);
    // At 0.35 the time is halfway between the keys at 0.2 and 0.5, so red and green are 0.5 each,
    // while alpha is 1 - 0.35 = 0.65.
    struct {
        float t;
        Color c;
    } const cases[] = {
        {0.0f, {1, 0, 0, 1}},          // before the first colour key: held (alpha from its own keys)
        {0.2f, {1, 0, 0, 0.8f}},       //
        {0.35f, {0.5f, 0.5f, 0, 0.65f}},
        {0.65f, {0, 0.5f, 0.5f, 0.35f}},
        {0.9f, {0, 0, 1, 0.1f}},       // after the last colour key: held
        {1.0f, {0, 0, 1, 0}},
        {2.0f, {0, 0, 1, 0}},
    };
    for (auto [t, c] : cases) {
        const Color got = g.Evaluate(t);
        EXPECT_NEAR(got.r, c.r, 1e-6) << t;
        EXPECT_NEAR(got.g, c.g, 1e-6) << t;
        EXPECT_NEAR(got.b, c.b, 1e-6) << t;
        EXPECT_NEAR(got.a, c.a, 1e-6) << t;
    }
}

TEST(Gradient, FixedTakesTheFirstKeyAtOrAfterTheTime) {
    const Gradient g = RedToBlue(GradientMode::Fixed);
    // Alpha follows the same rule on its own keys: at 0.2 the next one is at time 1 with value 0,
    // so alpha is already 0. Past the last colour key, as at 0.9, the last colour is kept.
    struct {
        float t;
        Color c;
    } const cases[] = {
        {0.0f, {1, 0, 0, 1}}, {0.2f, {1, 0, 0, 0}}, {0.21f, {0, 1, 0, 0}},
        {0.5f, {0, 1, 0, 0}}, {0.51f, {0, 0, 1, 0}}, {0.9f, {0, 0, 1, 0}},
    };
    for (auto [t, c] : cases) EXPECT_EQ(g.Evaluate(t), c) << t;
}

TEST(Gradient, EmptyKeysReadAsOpaqueWhite) {
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White());
    Gradient alphaOnly({}, {{0.25f, 0}});
    EXPECT_EQ(alphaOnly.Evaluate(0.5f), (Color{1, 1, 1, 0.25f}));
    // The key's own alpha of 0 is not used; with no alpha keys the result is opaque.
    Gradient colourOnly({{{0, 0, 0, 0}, 0}}, {});
    EXPECT_EQ(colourOnly.Evaluate(0.5f), Color::Black());
}

}  // namespace
