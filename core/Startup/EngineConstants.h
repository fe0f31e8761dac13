#pragma once
// Build indices of the scenes. Level scene k of the level order (from 0) has build index
// START_LEVEL_INDEX + k; the number of level scenes is the build's scene count minus
// START_LEVEL_INDEX.
#include <cstdint>

class EngineConstants {
public:
    EngineConstants() = delete;

    static constexpr int32_t BOOTSTRAP_LEVEL_INDEX = 0;
    static constexpr int32_t SPLASH_LEVEL_INDEX = 1;
    static constexpr int32_t SERVICES_LEVEL_INDEX = 2;
    static constexpr int32_t UI_LEVEL_INDEX = 3;
    static constexpr int32_t START_LEVEL_INDEX = 4;
};
