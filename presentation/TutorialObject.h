#pragma once
// A tutorial hint in a level. It stays shown until its moment of play, then hides once and tells
// the listeners of DisableEvent: either the first press on the board that starts the game, or
// the first merge of a pair. A hint left before its moment (the level left or restarted) lets go
// of what it listened to, so nothing calls it afterwards.
#include "engine/core/Component.h"
#include "engine/events/Event.h"

class Block;
class GameSequence;

class TutorialObject : public engine::ComponentT<TutorialObject> {
public:
    // Editor values: false hides at the game's start, true after the first merge.
    bool _disableAfterMerge = false;
    // Called right after the hint hides.
    engine::Event<> DisableEvent;

    // The level's play controller.
    GameSequence* _gameSequence() const;

    void Disable();
    void OnStartGame();
    void OnMerge(Block* block);

    bool Waiting() const { return _waitingForStart || _waitingForMerge; }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Unsubscribe();

    engine::Ref<GameSequence> _subscribedSequence;
    bool _waitingForStart = false;
    bool _waitingForMerge = false;
};
