#pragma once
// Reports each level's start and completion to the SDK and logs every progression step.
#include <cstdint>

#include "core/Services/GameEventsListener.h"

class AnalyticsEvents : public engine::ComponentT<AnalyticsEvents, GameEventsListener> {
public:
    enum class ProgressionStatus : int32_t { Start = 0, Fail = 1, Complete = 2 };

    static const char* StatusName(ProgressionStatus status);

    // Logs "Analytics: <status>".
    void ProgressionEvent(ProgressionStatus status);
    // The SDK needs nothing from the game to start reporting.
    void InitAnalytics() {}

protected:
    void OnCreate() override { GameEventsListener::OnCreate(); }
    void GameInitEvent() override;
    void GameVictoryEvent() override;
    void GameDefeatEvent() override;
};
