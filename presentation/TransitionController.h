#pragma once
// Hides scene switches behind a full-screen image that fades in, stays while the scenes change,
// and fades out. Fades run in real time, so a paused game (time scale 0) still switches scenes.
#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

class ITransitionController {
public:
    virtual ~ITransitionController() = default;

    // Covers the screen, calls `callback` (may be empty), uncovers it; returns at once.
    virtual void Transition(std::function<void()> callback, float duration) = 0;
    // A routine for the caller to start and await: covers the screen when `show`, else uncovers
    // it and leaves the image disabled.
    virtual engine::Routine Show(bool show, float duration) = 0;
};

class TransitionController : public engine::ComponentT<TransitionController>, public ITransitionController {
public:
    // The covering image; its colour is the editor's, only its alpha changes. Disabled, it is
    // neither drawn nor hit by touches.
    engine::Ref<engine::Image> TransitionImage;

    void Transition(std::function<void()> callback, float duration) override;
    engine::Routine Show(bool show, float duration) override;

    // The image's alpha now (0 without an image).
    float Alpha() const;
    bool ImageEnabled() const;

    void RemapRefs(engine::RefRemapper& r) override { r(TransitionImage); }

protected:
    void OnCreate() override;

private:
    engine::Routine TransitionRoutine(std::function<void()> callback, float duration);
    // A fade from the current alpha: it starts changing in the frame it is started and ends one
    // frame after reaching `alpha`. A fade started over another continues from where it is.
    engine::Routine Fade(float alpha, float duration);
    void SetTransitionImageAlpha(float a);
    void SetImageEnabled(bool enabled);
};
