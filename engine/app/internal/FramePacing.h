#pragma once
// Whether the window's swaps really wait for the display. Engine-internal: the window's frame
// loop asks it, and paces the frames itself when they do not.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::app_detail {

// From `intervals`, the seconds between the starts of successive frames while vsync was on:
// false when most of them came in under half the period of a `refresh` Hz display.
inline bool SwapsWaitForDisplay(std::vector<double> intervals, int refresh) {
    if (intervals.empty() || refresh <= 0) return true;
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    return *middle >= 0.5 / refresh;
}

}  // namespace engine::app_detail
