#pragma once
// A simple stretchable piece: placed between two points, turned to point along them and
// stretched along its own y axis to half their distance (a unit-high model then spans them).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PullLink : public engine::ComponentT<PullLink> {
public:
    void Pull(const engine::Vec3& start, const engine::Vec3& end);
    // Shows or hides the piece.
    void SetActive(bool active);

    engine::Vec3 _scale{1, 1, 1};

protected:
    void OnCreate() override;
};
