#pragma once
// Maps the player's level number onto the level order, wrapping around.
#include <cstdint>

class ILevelsService {
public:
    virtual ~ILevelsService() = default;

    // A position in the range of level scenes; add START_LEVEL_INDEX for the build index.
    virtual int32_t GetLevelIndex(int32_t index) = 0;
    // How many levels one pass through the order holds (0 while there is none). Level numbers
    // that are a multiple of it end a pass: the player has finished every level.
    virtual int32_t LevelsCount() { return 0; }
};
