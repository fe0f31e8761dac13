#pragma once
// Clips every control below it (and its own) to its rectangle, as drawn and as hit. Masks
// inside masks clip to the part they share.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask final : public ComponentT<RectMask> {
public:
    // The clip rectangle in screen pixels (the bounding box of the rectangle's corners).
    UiRect ClipRect() const {
        const RectTransform* rt = RectTransform::Of(Object());
        return rt ? rt->WorldRect() : UiRect{};
    }
};

}  // namespace engine
