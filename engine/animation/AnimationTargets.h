#pragma once
// What an animation clip can drive besides transforms: a component that shows a colour (a UI
// graphic, a renderer's tint) or that takes named float properties (blend shapes, material
// values). Components opt in by implementing these.
#include <string_view>

#include "engine/resources/Color.h"

namespace engine {

class AnimatedColorTarget {
public:
    virtual ~AnimatedColorTarget() = default;
    virtual Color AnimatedColor() const = 0;
    virtual void SetAnimatedColor(const Color& c) = 0;
};

class AnimatedFloatTarget {
public:
    virtual ~AnimatedFloatTarget() = default;
    // False when the component has no property of that name.
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
};

}  // namespace engine
