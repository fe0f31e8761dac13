#pragma once
// The hand of a tutorial hint: it lands on a block, drags it to where a winning first move of
// the level takes it, lifts, and does it again, for as long as the hint is shown. The move is in
// grid coordinates (the cell pressed, and the point released, x columns and y rows from the top
// left cell), so the hand follows the board wherever the camera shows it.
//
// HintReturn brings a hint back when the player has not touched the board for a while, so a
// player who is stuck is shown the move again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridPosition.h"

class TutorialObject;

class TutorialHand : public engine::ComponentT<TutorialHand> {
public:
    // Editor values: the move shown, and the gesture's timing in seconds.
    GridPosition _press{0, 0};
    engine::Vec2 _release{0, 0};
    float _pressTime = 0.35f;
    float _dragTime = 1.2f;
    float _liftTime = 0.4f;
    float _restTime = 0.65f;
    // A faint outline of the block that travels under the hand, one cell in size (may be unset).
    engine::Ref<engine::RectTransform> _ghost;
    float _ghostAlpha = 0.55f;

    // The screen points (pixels from the bottom-left) the gesture starts and ends at now; false
    // before the board is built.
    bool StartScreenPoint(engine::Vec2& out) const;
    bool EndScreenPoint(engine::Vec2& out) const;

    void RemapRefs(engine::RefRemapper& r) override { r(_ghost); }

protected:
    void OnEnable() override { _time = 0; }
    void OnUpdate() override;

private:
    bool WorldPoints(engine::Vec3& start, engine::Vec3& end) const;
    float _time = 0;
};

class HintReturn : public engine::ComponentT<HintReturn> {
public:
    // Editor values: the hint brought back, and the seconds without a touch before it comes.
    engine::Ref<TutorialObject> _hint;
    float _idleSeconds = 6;

    void RemapRefs(engine::RefRemapper& r) override { r(_hint); }

protected:
    void OnUpdate() override;

private:
    float _idle = 0;
};
