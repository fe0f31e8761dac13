/*
 * Checks a three-way float comparison that gives NaN a fixed place below all numbers, and two
 * comparers that use the same order. SortToSmall follows it and sorts ascending, with NaN first;
 * SortToLarge negates it and sorts descending, with NaN last. Both are tried through Compare and
 * as the function object of the standard sorts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "lib/ExtensionMethods/SortComparers.h"

using Tarvo::Utils::CompareFloats;
using Tarvo::Utils::SortToLarge;
using Tarvo::Utils::SortToSmall;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// NaN-aware equality of whole lists.
bool SameList(const std::vector<float>& got, const std::vector<float>& expected) {
    if (got.size() != expected.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (!(got[i] == expected[i] || (std::isnan(got[i]) && std::isnan(expected[i])))) return false;
    return true;
}
}  // namespace

TEST(SortComparers, CompareFloatsOrdersNaNBelowEveryNumber) {
    struct Case {
        float a, b;
        int expected;
    };
    // Zeros of opposite sign tie, and so do two NaNs, although == would call the latter unequal.
    const Case cases[] = {
        {1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {0.0f, -0.0f, 0}, {kNaN, kNaN, 0},
        {kNaN, -kInf, -1}, {-kInf, kNaN, 1}, {kNaN, 0, -1}, {5, kNaN, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareFloats(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(SortToSmall::Comparer().Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(SortToLarge::Comparer().Compare(c.a, c.b), -c.expected) << c.a << " vs " << c.b;
    }
}

TEST(SortComparers, SortListsHoldingNaN) {
    struct Case {
        std::vector<float> input, large, small;
    };
    const Case cases[] = {
        {{2, kNaN, 5, 1}, {5, 2, 1, kNaN}, {kNaN, 1, 2, 5}},
        {{kNaN, 3, kNaN, -kInf, 0, kInf, -1, kNaN}, {kInf, 3, 0, -1, -kInf, kNaN, kNaN, kNaN},
         {kNaN, kNaN, kNaN, -kInf, -1, 0, 3, kInf}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> large = c.input, small = c.input;
        // The standard sorts require a strict weak ordering. Plain < breaks it once NaN is
        // present, since NaN would seem equivalent to numbers that differ from one another.
        std::sort(large.begin(), large.end(), SortToLarge::Comparer());
        std::stable_sort(small.begin(), small.end(), SortToSmall::Comparer());
        EXPECT_TRUE(SameList(large, c.large));
        EXPECT_TRUE(SameList(small, c.small));
    }
    // Comparer() returns the comparer itself by value.
    static_assert(std::is_same_v<decltype(SortToLarge::Comparer()), SortToLarge>);
    static_assert(std::is_same_v<decltype(SortToSmall::Comparer()), SortToSmall>);
}
