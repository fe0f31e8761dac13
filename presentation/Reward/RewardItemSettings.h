#pragma once
// How one kind of reward flies: the icon, the area around the start in which icons appear, the
// way along the path and the size over the flight's normalised time, the longest random wait
// before an icon sets off and the flight time.
#include "engine/core/Math.h"
#include "engine/resources/Curve.h"
#include "engine/ui/Sprite.h"

struct RewardItemSettings {
    engine::Sprite Icon;
    // Half-width and half-height of the rectangle, centred on the start, where icons appear.
    engine::Vec2 SpawnArea{0, 0};
    // Fraction of the way over normalised time; read clamped to [0, 1].
    engine::AnimationCurve MoveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Uniform scale over normalised time (not clamped: above 1 enlarges).
    engine::AnimationCurve ScaleCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    float Delay = 0;     // seconds
    float Duration = 1;  // seconds; must be above 0
};
