/*
 * Drives the covering image through routines that await a per-frame fade. The image is enabled
 * before a fade in and disabled only after a fade out, so it is present for the whole fade and out
 * of the way at rest. Without an image the setters do nothing, while the waits and the callback
 * still run.
 */
#include "presentation/TransitionController.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "gameplay/GameSequence.h"

void TransitionController::OnCreate() {
    SetImageEnabled(false);
    SetTransitionImageAlpha(0);
}

float TransitionController::Alpha() const { return TransitionImage ? TransitionImage->GetColor().a : 0.0f; }

bool TransitionController::ImageEnabled() const { return TransitionImage && TransitionImage->Enabled(); }

void TransitionController::SetTransitionImageAlpha(float a) {
    if (!TransitionImage) return;
    engine::Color c = TransitionImage->GetColor();
    c.a = a;
    TransitionImage->SetColor(c);
}

void TransitionController::SetImageEnabled(bool enabled) {
    if (TransitionImage) TransitionImage->SetEnabled(enabled);
}

void TransitionController::Transition(std::function<void()> callback, float duration) {
    StartRoutine(TransitionRoutine(std::move(callback), duration));
}

engine::Routine TransitionController::Show(bool show, float duration) {
    if (show) {
        SetImageEnabled(true);
        co_await Fade(1, duration);
    } else {
        // A big level's board is built over frames behind the cover: the player first sees it
        // whole, never blocks popping in.
        while (GameSequence::BoardPending()) co_await engine::NextFrame();
        co_await Fade(0, duration);
        SetImageEnabled(false);
    }
}

engine::Routine TransitionController::TransitionRoutine(std::function<void()> callback, float duration) {
    SetImageEnabled(true);
    co_await Fade(1, duration);
    // The cover is at full alpha here, so what the callback changes is not seen happening.
    if (callback) callback();
    co_await Fade(0, duration);
    SetImageEnabled(false);
}

engine::Routine TransitionController::Fade(float alpha, float duration) {
    const float start = Alpha();
    // A zero or bad duration is a cut: done at the first step rather than dividing by zero.
    const bool cut = !(duration > 0) || !std::isfinite(duration);
    const float step = cut ? 0.0f : 1.0f / duration;
    float t = 0;
    for (;;) {
        // For a duration of 0.5 the step is 2, so frames of 0.25 seconds bring t to 0.5 and then
        // 1; a fade from alpha 0.4 to 1 passes 0.7 on the way.
        t = cut ? 1.0f : t + step * engine::Time::UnscaledDeltaTime();
        SetTransitionImageAlpha(start + (alpha - start) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame();
        if (!(t < 1)) break;
    }
    SetTransitionImageAlpha(alpha);
}
