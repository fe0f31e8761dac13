#pragma once
// The game-wide events of a level's life: set-up, start of play, victory, defeat, tear-down, and
// the end of a scene load. Raised on the main thread; a raise calls the handlers subscribed when
// it began, in subscription order (a handler removing itself changes the next raise only).
#include "engine/events/Event.h"

class ServicesEvents {
public:
    ServicesEvents() = delete;

    using Handler = engine::Delegate<>;

    static inline engine::OwnedEvent<ServicesEvents> OnStartGame;
    static inline engine::OwnedEvent<ServicesEvents> OnVictory;
    static inline engine::OwnedEvent<ServicesEvents> OnDefeat;
    static inline engine::OwnedEvent<ServicesEvents> OnInit;
    static inline engine::OwnedEvent<ServicesEvents> OnDeInit;
    static inline engine::OwnedEvent<ServicesEvents> OnSceneLoaded;

    static void StartGame() { OnStartGame.Raise(); }
    static void Victory() { OnVictory.Raise(); }
    static void Defeat() { OnDefeat.Raise(); }
    static void Init() { OnInit.Raise(); }
    static void DeInit() { OnDeInit.Raise(); }
    static void SceneLoaded() { OnSceneLoaded.Raise(); }
};
