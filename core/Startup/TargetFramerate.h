#pragma once
// Sets the engine's target frame rate when its scene object is created.
#include <cstdint>

#include "engine/core/Component.h"

class TargetFramerate : public engine::ComponentT<TargetFramerate> {
public:
    // The editor's value; takes effect at creation.
    int32_t FrameRate() const { return _frameRate; }
    void SetFrameRate(int32_t frameRate) { _frameRate = frameRate; }

protected:
    void OnCreate() override;

private:
    int32_t _frameRate = 60;
};
