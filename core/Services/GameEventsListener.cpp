#include "core/Services/GameEventsListener.h"

#include "core/Services/ServicesEvents.h"

// Bound through the virtual slots, so each subclass's override is what gets called; the object
// and slot are what identify the handler when it is removed again.
void GameEventsListener::OnCreate() {
    ServicesEvents::OnInit += engine::Bind(this, &GameEventsListener::GameInitEvent);
    ServicesEvents::OnDeInit += engine::Bind(this, &GameEventsListener::GameDeInitEvent);
    ServicesEvents::OnVictory += engine::Bind(this, &GameEventsListener::GameVictoryEvent);
    ServicesEvents::OnDefeat += engine::Bind(this, &GameEventsListener::GameDefeatEvent);
}

void GameEventsListener::OnDestroy() {
    ServicesEvents::OnInit -= engine::Bind(this, &GameEventsListener::GameInitEvent);
    ServicesEvents::OnDeInit -= engine::Bind(this, &GameEventsListener::GameDeInitEvent);
    ServicesEvents::OnVictory -= engine::Bind(this, &GameEventsListener::GameVictoryEvent);
    ServicesEvents::OnDefeat -= engine::Bind(this, &GameEventsListener::GameDefeatEvent);
}
