/*
 * Checks composite formatting through em::TryFormat and em::Format: placeholders, the plain text
 * of values, number formats and malformed input. The table tests go through CheckAll, which
 * compares both the text and the success flag, with one expected flag per table. The last test
 * installs a recording log handler and calls both functions, because they handle a malformed
 * format differently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/log/Log.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

using Tarvo::Utils::FormatArg;
namespace em = Tarvo::Utils::ExtensionMethods;

namespace {

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
};

void CheckAll(const std::vector<Case>& cases, bool expectOk) {
    for (const Case& c : cases) {
        std::string out, error;
        const bool ok = em::TryFormat(c.format, c.args, out, &error);
        // The text is compared for failing formats too, since TryFormat fills out even when it
        // returns false.
        EXPECT_EQ(out, c.expected) << "format \"" << c.format << "\"";
        EXPECT_EQ(ok, expectOk) << "format \"" << c.format << "\": " << error;
        // A failure must come with an explanation in error, whatever text was produced.
        if (!expectOk) {
            EXPECT_FALSE(error.empty()) << c.format;
        }
    }
}

using enginetest::RecordingLog;

}  // namespace

TEST(Format, Placeholders) {
    // A typed null string is tested beside a bare nullptr because the two can reach FormatArg by
    // different conversions. Both print as nothing.
    const char* none = nullptr;
    // A positive width pads on the left and a negative one on the right: 42 in width 5 gets three
    // spaces. A width smaller than the text cuts nothing, so 12345 in width 2 stays whole. The
    // number format is applied before the padding.
    CheckAll({
        {"{0} {1}", {"LEVEL", 12}, "LEVEL 12"},
        {"{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
        {"no placeholders", {1}, "no placeholders"},
        {"", {}, ""},
        {"{{0}} is {0}", {7}, "{0} is 7"},
        {"a}}b{{", {}, "a}b{"},
        {"[{0}]", {FormatArg()}, "[]"},
        {"[{0}][{1}]", {nullptr, none}, "[][]"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,2}]", {12345}, "[12345]"},
        {"[{0 , 6:0.0}]", {3.14159f}, "[   3.1]"},
    }, true);
}

TEST(Format, PlainTextOfValues) {
    // A char prints as a letter but a signed char as a number. Large values switch to an exponent
    // at a point that depends on the type: 1e7 as a float gives 1E+07, while a double of fifteen
    // digits is still written out. Vectors print two decimals by default, and a given format
    // applies to each component.
    CheckAll({
        {"{0} {1}", {true, false}, "True False"},
        {"{0}{1}", {'x', std::string("yz")}, "xyz"},
        {"{0} {1}", {std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max()},
         "-9223372036854775808 18446744073709551615"},
        {"{0}", {static_cast<signed char>(-5)}, "-5"},
        // Floats read as the float, not as the double they widen to.
        {"{0} {1} {2}", {0.1f, 1.0f, -2.5f}, "0.1 1 -2.5"},
        {"{0} {1}", {1234567.0f, 1e7f}, "1234567 1E+07"},
        {"{0} {1}", {0.0001f, 0.00001f}, "0.0001 1E-05"},
        {"{0} {1}", {123456789012345.0, 1e15}, "123456789012345 1E+15"},
        {"{0} {1}", {0.1, 1.5e-300}, "0.1 1.5E-300"},
        {"{0} {1} {2}", {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<float>::infinity()},
         "NaN Infinity -Infinity"},
        {"{0}", {-0.0f}, "-0"},
        {"{0} {1}", {engine::Vec3(1, 2.5f, -3), engine::Vec2(0.125f, 0)}, "(1.00, 2.50, -3.00) (0.13, 0.00)"},
        {"{0}", {engine::Vec2i(2, -5)}, "(2, -5)"},
        {"{0:0.0}", {engine::Vec3(1, 2.25f, -3)}, "(1.0, 2.3, -3.0)"},
    }, true);
}

TEST(Format, NumberFormatsRoundHalfAwayFromZero) {
    // Halves go away from zero here, so 2.5 gives 3, unlike RoundToInt, which gives 2. Rounding
    // may add a digit, as 999.95 becomes 1000.0, and a negative that rounds to zero loses its
    // sign. D3 counts digits without the sign, giving -005, and # prints nothing for a zero.
    CheckAll({
        {"{0:0}", {59.5f}, "60"},
        {"{0:0}", {2.5f}, "3"},
        {"{0:0}", {-2.5f}, "-3"},
        {"{0:0}", {0.4f}, "0"},
        {"{0:0.00}", {0.125f}, "0.13"},
        // Rounded as written: 1.005f is a hair below 1.005 in binary, yet reads 1.005.
        {"{0:0.00}", {1.005f}, "1.01"},
        {"{0:0.00}", {2.675}, "2.68"},
        {"{0:0.0}", {3.14159f}, "3.1"},
        {"{0:0.0}", {999.95f}, "1000.0"},
        {"{0:0.00}", {12.0f}, "12.00"},
        {"{0:0.00}", {1e-7f}, "0.00"},
        {"{0:0.00}", {-0.001f}, "0.00"},
        {"{0:0.0}", {-0.05f}, "-0.1"},
        {"{0:0}", {1e20f}, "100000000000000000000"},
        {"{0:0.00}", {std::numeric_limits<float>::quiet_NaN()}, "NaN"},
        {"{0:0.00} {1:0}", {7, -12}, "7.00 -12"},
        {"{0:00}", {5}, "05"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"[{0:#}]", {0}, "[]"},
        {"{0:.00}", {0.5f}, ".50"},
        {"{0:0.##} {1:0.##}", {1.5f, 2.0f}, "1.5 2"},
        {"{0:F2} {1:F0} {2:F}", {3.14159f, 2.5, 1}, "3.14 3 1.00"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:D3} {1:D}", {-5, 42}, "-005 42"},
        {"{0:G}", {0.25f}, "0.25"},
        // The format does not touch values that are not numbers.
        {"{0:0.00} {1:0.00}", {"text", true}, "text True"},
    }, true);
}

// A malformed format must neither throw nor lose text: the broken part stays as written.
TEST(Format, MalformedFormatsKeepTheirText) {
    // A brace that opens no valid placeholder is kept as text and scanning goes on after it. In
    // "{0:0{1}}" the inner brace spoils the outer placeholder, so "{0:0" stays, {1} becomes 2 and
    // the last brace is kept, giving "{0:02}". Indexes and widths too large to read are treated
    // the same way. A number format that does not fit still prints the value, but the call reports
    // failure.
    CheckAll({
        {"{1}", {"only"}, "{1}"},
        {"{0} and {1}", {"a"}, "a and {1}"},
        {"{0", {1}, "{0"},
        {"{0} {", {1}, "1 {"},
        {"x}", {}, "x}"},
        {"{a}", {1}, "{a}"},
        {"{}", {1}, "{}"},
        {"{-1}", {1}, "{-1}"},
        {"{0 x}", {1}, "{0 x}"},
        {"{0,}", {1}, "{0,}"},
        {"{0,abc}", {1}, "{0,abc}"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
        {"{0,99999999999}", {1}, "{0,99999999999}"},
        {"{0:0{1}}", {1, 2}, "{0:02}"},
        {"{a {0}", {5}, "{a 5"},
        // Understood syntax, a format this value has no meaning for: the plain form.
        {"{0:X}", {5.5f}, "5.5"},
        {"{0:D2}", {5.5f}, "5.5"},
        {"{0:0.0.0}", {5}, "5"},
        {"{0:0%}", {5}, "5"},
        {"{0:#,}", {5000}, "5000"},
    }, false);
}

TEST(Format, LogsMalformedFormatsButTryFormatDoesNot) {
    RecordingLog log;
    engine::SetLogHandler(&log);
    // Format returns the text with the unfilled placeholder in place and reports the problem as
    // one error entry that quotes the format.
    EXPECT_EQ(em::Format("{0} of {1}", 3), "3 of {1}");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, engine::LogType::Error);
    EXPECT_NE(log.entries[0].second.find("{0} of {1}"), std::string::npos) << log.entries[0].second;
    EXPECT_NE(log.entries[0].second.find("{1}"), std::string::npos);

    std::string out;
    const FormatArg args[] = {3};
    // The error argument is left out here, so the return value is the sole sign of failure.
    EXPECT_FALSE(em::TryFormat("{0} of {1}", args, out));
    EXPECT_EQ(out, "3 of {1}");
    EXPECT_EQ(em::Format("{0} of {1}", 3, 4), "3 of 4");
    // The count is still 1, which covers both calls above: the failed TryFormat and the successful
    // Format added nothing.
    EXPECT_EQ(log.entries.size(), 1u);
    // The handler points at a local object, so it is removed before that object goes out of scope.
    engine::SetLogHandler(nullptr);
}
