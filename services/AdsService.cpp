/*
 * Passes interstitial requests to the SDK, which OnUpdate drives, unless the debug setting stops
 * them first.
 */
#include "services/AdsService.h"

#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "platform/sdk/Sdk.h"
#include "presentation/Debug.h"

void AdsService::ShowLevelStartIntersitial(std::function<void()> onCloseCallback) {
    ShowInterstitial(START_INTERSTITIAL_ID, std::move(onCloseCallback));
}

void AdsService::ShowInterstitial(const std::string& place, std::function<void()> onCloseCallback) {
    const auto* config = Tarvo::Configs::Configs::Get<GameConfig>();
    // Without a config asset the class default of IsDebug decides. This return leaves
    // onCloseCallback uncalled, so a caller must not wait for it.
    if (config ? config->IsDebug : GameConfig{}.IsDebug) return;
    sdk::ReportInterstitialOpportunity(place);
    sdk::ShowInterstitial(place, std::move(onCloseCallback));
    Debug::Log("Show interstitial " + place);
}

void AdsService::OnUpdate() { sdk::Update(); }
