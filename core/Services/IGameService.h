#pragma once
// The life of one level: set-up, tear-down, victory and defeat.
#include <cstdint>

class IGameService {
public:
    virtual ~IGameService() = default;

    // Number of the level being played, counted from 1.
    virtual int32_t Level() const = 0;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
    virtual void Victory() = 0;
    virtual void Defeat() = 0;
};
