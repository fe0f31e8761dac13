#pragma once
// How hard the player is pulling against a link. While a block of the pair is dragged and the
// link stands at its full length with the finger farther on, the link turns hot and thickens the
// more the block lags behind the finger: the player sees that the link holds it back. At rest a
// link wears its pair's colour, lightened, so that crossing links stay told apart; the dragged
// pair's link stands out in front of the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Color.h"

class Link;
namespace engine {
class SkinnedMeshRenderer;
}

class LinkStrain : public engine::ComponentT<LinkStrain> {
public:
    // Editor values.
    engine::Ref<Link> _link;
    // The link's colour at full hold.
    engine::Color _heldColor{1.0f, 0.18f, 0.12f, 1};
    // How much of the pair's colour a resting link wears (0: none, 1: the blocks' own).
    float _pairTint = 0.6f;
    // Cross-section of the link at full hold, against its resting one.
    float _heldThickness = 1.9f;
    // The block's lag behind the finger, in cells, at which the hold starts to show and at which
    // it is full.
    float _lagFrom = 0.08f;
    float _lagFull = 0.6f;
    // Resting links are 1, 1 + step, 1 + 2 step or 1 + 3 step thick, by their pair's place on
    // the board; a dragged pair's link is at least `_dragThickness` thick.
    float _thicknessStep = 0.08f;
    float _dragThickness = 1.35f;
    // Where links cross, the nearer one is drawn over the other: resting links stand in front of
    // the board by their pair's place (the thicker in front), `_liftStep` apart (in cells); a
    // dragged pair's link comes `_dragLift` forward, over every other.
    float _liftStep = 0.015f;
    float _dragLift = 0.08f;

    // 0 (no pull against the link) to 1 (held back hard); eased over a few frames.
    float Held() const { return _held; }
    // What the hold would be this frame, before easing.
    float HoldNow() const;

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnUpdate() override;
    // After the link has laid its bones out for the frame.
    void OnLateUpdate() override;

private:
    // 0 to 3: the link's place among the resting ones, by its pair's place on the board.
    int Rank() const;
    // Sleeps in `step` until the link or either of its blocks changes.
    void SleepOnLink(Link& link, engine::FrameStep step);

    // The depth the bones were last put at, on which link and after which of its layouts: a
    // resting link's bones are not looked at again.
    const Link* _liftedOn = nullptr;
    unsigned _liftedAfter = 0;
    float _liftedTo = 0;
    float _held = 0;
    float _shownHeld = -1;
    float _shownThickness = -1;
    bool _tinted = false;
};
