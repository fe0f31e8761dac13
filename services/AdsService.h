#pragma once
// Interstitial advertisements through the SDK: the level-start one at every level set-up, except
// in debug builds (IsDebug of GameConfig), where nothing is requested or reported at all.
#include <functional>
#include <string>

#include "core/Services/IAdsService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class AdsService : public engine::ComponentT<AdsService>, public IAdsService {
public:
    static inline ServiceSlot<IAdsService>& Instance = ServiceSlot<IAdsService>::Slot;

    static constexpr const char* START_INTERSTITIAL_ID = "ad_interstitial_nextLevel";

    void ShowLevelStartIntersitial(std::function<void()> onCloseCallback) override;
    // The SDK decides whether an advertisement is really shown; the game goes on either way.
    void ShowInterstitial(const std::string& place, std::function<void()> onCloseCallback);

protected:
    void OnCreate() override { Instance = this; }
    // Lets the SDK close its placeholder and call back on the main thread.
    void OnUpdate() override;
};
