/*
 * Logs the object's name and target position whenever the base class raises OnGotPosition,
 * subscribed from OnStart until OnDestroy.
 */
#include "lib/Navigation/Bot.h"

#include "engine/core/SceneObject.h"
#include "presentation/Debug.h"

void Bot::OnStart() { OnGotPosition += engine::Bind(this, &Bot::GotPosition); }

void Bot::OnDestroy() { OnGotPosition -= engine::Bind(this, &Bot::GotPosition); }

void Bot::GotPosition() {
    Debug::Log(Tarvo::Utils::ExtensionMethods::Format("{0} got Position {1}", Object().Name(), _targetPosition));
}
