/*
 * Looks the settings up at each call, falling back to defaults without the asset, and takes the
 * level order once the SDK is up.
 */
#include "services/StandIns/RemoteServiceStandIn.h"

#include "core/Configs/Configs.h"
#include "core/Configs/RemoteConfig.h"
#include "platform/sdk/Sdk.h"
#include "services/StandIns/LevelsServiceStandIn.h"

const Tarvo::Remote::RemoteConfigData& RemoteServiceStandIn::RemoteConfigData() const {
    static const Tarvo::Remote::RemoteConfigData defaults;
    const auto* asset = Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>();
    return asset ? asset->Data : defaults;
}

engine::Routine RemoteServiceStandIn::Load() {
    co_await engine::While([] { return !sdk::IsInitialized(); });
    // Filled before the flag is raised, so whoever sees Inited true finds the order.
    _remoteLevelsData = LevelsServiceStandIn::DefaultOrder();
    _inited = true;
}
