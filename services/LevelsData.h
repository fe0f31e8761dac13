#pragma once
// The play order of the level scenes: entry i is the position (from 0) in the range of level
// scenes of the level played i-th on each pass through the list. JSON: {"OrderOfLevels":[0,2,1]}.
#include <cstdint>
#include <vector>

struct LevelsData {
    std::vector<int32_t> OrderOfLevels;

    template <class V>
    void Visit(V& v) {
        v("OrderOfLevels", OrderOfLevels);
    }
};
