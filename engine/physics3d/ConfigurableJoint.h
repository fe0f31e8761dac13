#pragma once
// The drive settings of a configurable 3D joint: the joint's frame (primary and secondary axis,
// given in the body's own frame) and the rotation its angular drive aims for. For now this is
// plain data that game code writes; the 3D physics world reads it when it builds the constraint.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ConfigurableJoint : public ComponentT<ConfigurableJoint> {
public:
    // The joint's x axis; together with SecondaryAxis it fixes the joint's frame.
    Vec3 Axis{1, 0, 0};
    Vec3 SecondaryAxis{0, 1, 0};
    // Target of the angular drive, in the joint's frame.
    Quat TargetRotation = QuatIdentity();
};

}  // namespace engine
