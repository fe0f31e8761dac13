#pragma once
// Scales a canvas laid out for a phone held upright to any window: a screen narrower than the
// reference shape follows its width, a wider one its height. The layout then never runs off the
// screen (the reference width or height always fits whole), and a wide window keeps the
// interface at the size its height gives rather than swelling it into the board.
#include "engine/core/Component.h"

class CanvasFit : public engine::ComponentT<CanvasFit> {
protected:
    void OnUpdate() override;
};
