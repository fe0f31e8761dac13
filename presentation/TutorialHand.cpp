/*
 * Plays a looping gesture over the board: the hand comes down on a cell, drags to the release
 * point, lifts and rests. Each update turns the two board points into screen points, picks the
 * phase from the running time, and places the hand and an optional ghost of the carried block.
 * While the points cannot be found, both are transparent and the time stands still. HintReturn
 * works apart from this: it measures how long the player has been idle and then shows a hint
 * object again.
 */
#include "presentation/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "core/Services/Services.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameSequence.h"
#include "presentation/TutorialObject.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// Eases in and out, so the hand starts and stops softly: 0.25 gives about 0.16, 0.5 gives 0.5 and
// 0.75 gives about 0.84.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

bool TutorialHand::WorldPoints(Vec3& start, Vec3& end) const {
    const GameSequence* level = GameSequence::Instance.Get();
    if (!level || level->WorldPositions().empty()) return false;
    if (!level->GetWorldPosition(_press, start)) return false;
    // Cells lie one scale factor apart, rows downwards.
    const float s = level->LevelScaleFactor;
    // With _press at (1, 2), _release at (3, 3) and a scale of 0.5, the end lies 1 to the right of
    // the start and 0.5 below it. It is reckoned from the start and not looked up, so _release
    // need not be a cell of the board.
    end = start + Vec3((_release.x - static_cast<float>(_press.x)) * s, -(_release.y - static_cast<float>(_press.y)) * s, 0);
    return true;
}

bool TutorialHand::StartScreenPoint(Vec2& out) const {
    Vec3 start, end;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || !WorldPoints(start, end)) return false;
    out = Vec2(camera->WorldToScreenPoint(start));
    return true;
}

bool TutorialHand::EndScreenPoint(Vec2& out) const {
    Vec3 start, end;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || !WorldPoints(start, end)) return false;
    out = Vec2(camera->WorldToScreenPoint(end));
    return true;
}

void TutorialHand::OnUpdate() {
    auto* rect = GetComponent<engine::RectTransform>();
    auto* image = GetComponent<engine::Image>();
    if (!rect || !image) return;
    Vec2 from, to;
    const engine::Canvas* canvas = engine::Canvas::InParents(Object());
    engine::RectTransform* ghost = _ghost.Get();
    engine::Image* ghostImage = ghost ? ghost->Object().GetComponent<engine::Image>() : nullptr;
    if (!canvas || !StartScreenPoint(from) || !EndScreenPoint(to)) {
        // Hidden by alpha and not by deactivating the object, so that this update keeps running
        // and brings the hand back once the points are there.
        image->SetColor({1, 1, 1, 0});
        if (ghostImage) ghostImage->SetColor({1, 1, 1, 0});
        return;
    }
    _time += engine::Time::DeltaTime();
    const float cycle = _pressTime + _dragTime + _liftTime + _restTime;
    // When all the times are 0, t is 0 and falls through to the rest phase below, which keeps the
    // hand invisible.
    const float t = cycle > 0 ? std::fmod(_time, cycle) : 0;

    float alpha = 1, scale = 1, along = 0;
    // A phase of zero length is passed over by these comparisons, so the division by its time is
    // not reached.
    if (t < _pressTime) {
        // Comes down onto the block.
        const float u = t / _pressTime;
        alpha = u;
        scale = 1.3f - 0.3f * u;
    } else if (t < _pressTime + _dragTime) {
        along = Smooth((t - _pressTime) / _dragTime);
    } else if (t < _pressTime + _dragTime + _liftTime) {
        const float u = (t - _pressTime - _dragTime) / _liftTime;
        along = 1;
        alpha = 1 - u;
        scale = 1 + 0.3f * u;
    } else {
        along = 1;
        alpha = 0;
    }
    const Vec2 screen = from + (to - from) * along;
    const float factor = std::max(1e-4f, canvas->ScaleFactor());
    const Vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.5f);
    // Turns screen pixels into canvas units measured from the screen's centre: on a screen 1080
    // wide at a factor of 2, x = 740 becomes 100.
    rect->SetAnchoredPosition((screen - centre) / factor);
    GetTransform().SetLocalScale({scale, scale, 1});
    image->SetColor({1, 1, 1, alpha});
    if (ghost && ghostImage) {
        // One cell on the screen: the distance between the cell's centre and the next one's.
        Vec3 cell, end;
        const GameSequence* level = GameSequence::Instance.Get();
        float side = 0;
        if (level && WorldPoints(cell, end)) {
            const engine::Camera* camera = engine::Camera::Main();
            const Vec2 a(camera->WorldToScreenPoint(cell));
            const Vec2 b(camera->WorldToScreenPoint(cell + Vec3(level->LevelScaleFactor, 0, 0)));
            // The ghost is 0.9 of a cell wide, in canvas units: cells 100 pixels apart at a factor
            // of 2 give 45.
            side = glm::distance(a, b) * 0.9f / factor;
        }
        ghost->SetSizeDelta({side, side});
        ghost->SetAnchoredPosition((screen - centre) / factor);
        // The block is carried only while the hand is down.
        const bool carrying = t >= _pressTime && t < _pressTime + _dragTime + _liftTime * 0.5f;
        // Outside the carry the ghost follows the hand's fade at half strength: it rises to half
        // of _ghostAlpha during the press and takes the full value when the drag begins.
        ghostImage->SetColor({1, 1, 1, carrying ? _ghostAlpha : _ghostAlpha * alpha * 0.5f});
    }
}

void HintReturn::OnUpdate() {
    TutorialObject* hint = _hint.Get();
    const GameSequence* level = GameSequence::Instance.Get();
    if (!hint || !level) return;
    const IInputService* input = Services::Input();
    // A level without links would otherwise count as finished from the start, with 0 merges out of
    // 0.
    const bool over = level->LinksCount() > 0 && level->MergesCount() >= level->LinksCount();
    // Each of these starts the wait again from zero, so the hint needs one unbroken idle stretch.
    // A missing input service does not hold it back.
    if (hint->Object().ActiveSelf() || over || (input && (input->IsPressed() || !input->Enabled()))) {
        _idle = 0;
        return;
    }
    _idle += engine::Time::DeltaTime();
    if (_idle >= _idleSeconds) {
        // Reset before showing, so that a hint which does not come up is tried again after another
        // full wait and not every frame.
        _idle = 0;
        hint->Show();
    }
}
