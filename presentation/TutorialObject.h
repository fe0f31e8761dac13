#pragma once
// A tutorial hint in a level. It stays shown until its moment of play, then hides once and tells
// the listeners of DisableEvent: either the first press on the board that starts the game, or
// the first merge of a pair. A hint left before its moment (the level left or restarted) lets go
// of what it listened to, so nothing calls it afterwards.
//
// A hint that shows a move can instead wait for the player to pick a block up: a tap beside the
// blocks, which moves nothing, leaves it shown. Such a hint can be shown again (Show) when the
// player has stopped playing for a while, and then waits for the next block picked up.
#include "engine/core/Component.h"
#include "engine/events/Event.h"

class Block;
class BlockBase;
class GameSequence;

class TutorialObject : public engine::ComponentT<TutorialObject> {
public:
    // Editor values: false hides at the game's start, true after the first merge.
    bool _disableAfterMerge = false;
    // Editor value: hide when the player first picks a block up (before the above).
    bool _disableAfterDrag = false;
    // Called right after the hint hides.
    engine::Event<> DisableEvent;

    // The level's play controller.
    GameSequence* _gameSequence() const;

    void Disable();
    void OnStartGame();
    void OnMerge(Block* block);
    void OnDragStart(BlockBase* block);
    // Shows the hint again and waits for its moment once more.
    void Show();

    bool Waiting() const { return _waitingForStart || _waitingForMerge || _waitingForDrag; }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    void Subscribe();

    engine::Ref<GameSequence> _subscribedSequence;
    bool _waitingForStart = false;
    bool _waitingForMerge = false;
    bool _waitingForDrag = false;
};
