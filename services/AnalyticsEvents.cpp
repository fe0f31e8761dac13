#include "services/AnalyticsEvents.h"

#include "core/Services/Services.h"
#include "platform/sdk/Sdk.h"
#include "presentation/Debug.h"

namespace {
// The level being played: set at its set-up and not moved by the victory that advances the saved
// one, so a completion reports the level just won.
int32_t PlayedLevel() {
    const IGameService* game = Services::Game();
    return game ? game->Level() : 0;
}
}  // namespace

const char* AnalyticsEvents::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Fail: return "Fail";
        case ProgressionStatus::Complete: return "Complete";
    }
    return "Unknown";
}

void AnalyticsEvents::ProgressionEvent(ProgressionStatus status) {
    Debug::LogFormat("Analytics: {0}", StatusName(status));
}

void AnalyticsEvents::GameInitEvent() {
    ProgressionEvent(ProgressionStatus::Start);
    sdk::ReportLevelStarted(PlayedLevel());
}

void AnalyticsEvents::GameVictoryEvent() {
    ProgressionEvent(ProgressionStatus::Complete);
    sdk::ReportLevelCompleted(PlayedLevel(), 0);
}

void AnalyticsEvents::GameDefeatEvent() { ProgressionEvent(ProgressionStatus::Fail); }
