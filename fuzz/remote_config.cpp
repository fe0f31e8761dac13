// The remote configuration on its way in: the SDK's file record, then each of its two texts as
// the game takes them (the settings and the level order).
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "core/Configs/RemoteConfig.h"
#include "engine/resources/Json.h"
#include "platform/sdk/Sdk.h"
#include "services/LevelsData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    std::vector<std::string> messages;
    const auto config = sdk::ParseGameConfig(text, "remote", messages);
    if (!config && messages.empty()) std::abort();

    // The input itself stands for either text as well: most inputs never make a valid record.
    for (const std::string& t : {text, config ? config->RemoteConfigData : std::string(),
                                 config ? config->OrderOfLevels : std::string()}) {
        std::string error;
        Tarvo::Remote::RemoteConfigData settings;
        if (engine::ParseRecord(t, settings, "RemoteConfigData", error)) engine::WriteRecord(settings);
        LevelsData order;
        if (engine::ParseRecord(t, order, "OrderOfLevels", error)) engine::WriteRecord(order);
    }
    return 0;
}
