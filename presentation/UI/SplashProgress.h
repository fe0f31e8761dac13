#pragma once
// The splash's progress bar: it fills over the splash's second, then breathes while the game
// still waits (for the remote configuration) so that a slow start never looks frozen.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

class SplashProgress : public engine::ComponentT<SplashProgress> {
public:
    // Editor values: the fill (a rectangle anchored at its left, stretched across its parent's
    // height) and the seconds it takes to fill.
    engine::Ref<engine::RectTransform> _fill;
    float _seconds = 1;

    float Progress() const;

    void RemapRefs(engine::RefRemapper& r) override { r(_fill); }

protected:
    void OnUpdate() override;

private:
    float _time = 0;
};
