#pragma once
// Float orderings for sorting. Compare(a, b) is negative when a sorts before b; the call operator
// makes each one a strict weak ordering for std::sort and the ordered containers.
//
// Both rest on CompareFloats, which orders NaN below every number and treats two NaNs (and 0 and
// -0) as equal, so that lists holding NaN still sort: NaN comes last from large to small and
// first from small to large.
namespace Tarvo::Utils {

// -1, 0 or 1.
constexpr int CompareFloats(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    const bool aNaN = a != a, bNaN = b != b;
    if (aNaN) return bNaN ? 0 : -1;
    return 1;
}

// Largest first.
class SortToLarge {
public:
    static SortToLarge Comparer() { return SortToLarge(); }
    int Compare(float a, float b) const { return CompareFloats(b, a); }
    bool operator()(float a, float b) const { return Compare(a, b) < 0; }
};

// Smallest first.
class SortToSmall {
public:
    static SortToSmall Comparer() { return SortToSmall(); }
    int Compare(float a, float b) const { return CompareFloats(a, b); }
    bool operator()(float a, float b) const { return Compare(a, b) < 0; }
};

}  // namespace Tarvo::Utils
