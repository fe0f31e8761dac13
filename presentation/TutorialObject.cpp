/*
 * Each hint waits on a single event at a time: Subscribe picks it from the two editor flags and
 * records the choice in the matching _waitingFor flag. When the event fires, its handler hides the
 * object, raises DisableEvent and then unsubscribes, so the hint reacts once. Show switches the
 * object back on and goes through Subscribe again, and OnDestroy drops whatever subscription is
 * left.
 */
#include "presentation/TutorialObject.h"

#include "core/Services/ServicesEvents.h"
#include "engine/core/SceneObject.h"
#include "gameplay/GameSequence.h"
#include "presentation/Debug.h"

GameSequence* TutorialObject::_gameSequence() const { return GameSequence::Instance.Get(); }

void TutorialObject::RemapRefs(engine::RefRemapper& r) { r(_subscribedSequence); }

void TutorialObject::OnStart() { Subscribe(); }

void TutorialObject::Subscribe() {
    // Keeps a second handler from being added when Show is called on a hint that is still waiting.
    if (Waiting()) return;
    if (_disableAfterDrag) {
        if (GameSequence* sequence = _gameSequence()) {
            sequence->OnDragStart += engine::Bind(this, &TutorialObject::OnDragStart);
            _subscribedSequence = sequence;
            _waitingForDrag = true;
            return;
        }
        // Without a board to pick blocks from, the first press is the moment.
    }
    if (!_disableAfterMerge) {
        ServicesEvents::OnStartGame += engine::Bind(this, &TutorialObject::OnStartGame);
        _waitingForStart = true;
        return;
    }
    GameSequence* sequence = _gameSequence();
    if (!sequence) {
        Debug::LogWarning("TutorialObject on \"" + Object().Name() +
                          "\": no play controller to wait for a merge on; the hint stays shown");
        return;
    }
    sequence->OnMerge += engine::Bind(this, &TutorialObject::OnMerge);
    // Kept so that Unsubscribe takes the handler off the very sequence it was added to, even if
    // GameSequence::Instance has changed by then.
    _subscribedSequence = sequence;
    _waitingForMerge = true;
}

void TutorialObject::OnDestroy() { Unsubscribe(); }

void TutorialObject::Unsubscribe() {
    if (_waitingForStart) ServicesEvents::OnStartGame -= engine::Bind(this, &TutorialObject::OnStartGame);
    if (_waitingForMerge)
        if (GameSequence* sequence = _subscribedSequence.Get())
            sequence->OnMerge -= engine::Bind(this, &TutorialObject::OnMerge);
    if (_waitingForDrag)
        if (GameSequence* sequence = _subscribedSequence.Get())
            sequence->OnDragStart -= engine::Bind(this, &TutorialObject::OnDragStart);
    _waitingForStart = _waitingForMerge = _waitingForDrag = false;
    // With the flags and the reference cleared, Waiting() is false again, which a later Show needs
    // to get past the guard in Subscribe.
    _subscribedSequence.Reset(nullptr);
}

void TutorialObject::Disable() {
    Object().SetActive(false);
    DisableEvent.Raise();
}

void TutorialObject::OnStartGame() {
    Disable();
    Unsubscribe();
}

void TutorialObject::OnMerge(Block*) {
    Disable();
    Unsubscribe();
}

void TutorialObject::OnDragStart(BlockBase*) {
    Disable();
    Unsubscribe();
}

void TutorialObject::Show() {
    Object().SetActive(true);
    Subscribe();
}
