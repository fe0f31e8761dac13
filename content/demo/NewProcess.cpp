/*
 * Clears process-wide state holder by holder, then gives the next run its language and data
 * folder.
 */
#include "content/demo/NewProcess.h"

#include "core/Configs/Configs.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/SystemLanguage.h"
#include "lib/Localisation/LocalisationSingleton.h"
#include "platform/data/DataFolder.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/Sdk.h"
#include "services/Storages/Storages.h"

namespace content::demo {

void AsNewProcess(const std::filesystem::path& dataFolder) {
    engine::ResetEngine();
    sdk::Reset();
    haptics::Reset();
    Tarvo::Storages::Storages::Clear();
    Tarvo::Configs::Configs::Clear();
    Tarvo::Localisation::LocalisationSingleton::ResetState();
    // Set after the resets, so that none of them can undo the language or the folder chosen here.
    engine::SetSystemLanguageOverride(engine::SystemLanguage::English);
    platform::SetDataFolder(dataFolder);
}

}  // namespace content::demo
