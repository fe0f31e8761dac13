/*
 * Turns the SDK's two JSON texts into typed settings and a level order. Load, started by OnStart,
 * waits for the SDK, gets both texts through BrisaConfig, parses each with TryLoad, checks the
 * face number, stores the results and sets _inited at the end. The settings go into the shared
 * RemoteConfig asset, the order into _remoteLevelsData, which is empty until then.
 */
#include "services/RemoteService.h"

#include <stdexcept>

#include "core/Configs/Configs.h"
#include "core/Configs/RemoteConfig.h"
#include "engine/resources/Json.h"
#include "engine/io/File.h"
#include "platform/data/DataFolder.h"
#include "platform/sdk/Sdk.h"
#include "presentation/Debug.h"
#include "services/LevelsService.h"

namespace Tarvo::Remote {

namespace {

std::string Shortened(std::string text) {
    if (text.size() <= RemoteService::kMaxLoggedText) return text;
    // Taken before the resize loses the old length: for 2500 characters cut is 500, and the result
    // is the first 2000 plus the note, so slightly over the limit.
    const size_t cut = text.size() - RemoteService::kMaxLoggedText;
    text.resize(RemoteService::kMaxLoggedText);
    text += "… (" + std::to_string(cut) + " more characters)";
    return text;
}

// The text as a record of type R, or the fallback: silently when nothing is set, with the
// failure logged when the text cannot be taken.
template <class R, class Fallback>
R TryLoad(const std::string& text, const char* member, Fallback fallback) {
    if (text.empty()) return fallback();
    R record;
    std::string error;
    if (engine::ParseRecord(text, record, std::string("remote configuration ") + member, error)) return record;
    Debug::LogException(std::runtime_error(Shortened(error) + "; the default is used"));
    return fallback();
}

}  // namespace

const VeltoGameConfig& RemoteService::BrisaConfig() {
    // The first call fixes the record for the run, so it must come after the SDK has initialised;
    // Load waits for that before calling.
    if (!_brisaConfig) {
        const sdk::GameConfig config = sdk::GetGameConfig();
        _brisaConfig = VeltoGameConfig{config.RemoteConfigData, config.OrderOfLevels};
    }
    return *_brisaConfig;
}

const ::Tarvo::Remote::RemoteConfigData& RemoteService::Default() {
    // Static, because the returned reference must outlive the call.
    static const ::Tarvo::Remote::RemoteConfigData classDefaults;
    const auto* asset = Tarvo::Configs::Configs::Get<RemoteConfig>();
    return asset ? asset->Data : classDefaults;
}

::Tarvo::Remote::RemoteConfigData RemoteService::TryLoadRemoteConfig() {
    return TryLoad<::Tarvo::Remote::RemoteConfigData>(BrisaConfig().RemoteConfigData, "RemoteConfigData",
                                                      [] { return Default(); });
}

::LevelsData RemoteService::TryLoadRemoteLevelsData() {
    return TryLoad<::LevelsData>(BrisaConfig().OrderOfLevels, "OrderOfLevels",
                                 [] { return LevelsService::DefaultOrder(); });
}

// An empty file and an unreadable one give the same result.
std::string RemoteService::ReadAllText(const std::string& path) {
    std::string text, error;
    return engine::ReadFile(path, engine::FilePurpose::RemoteConfig, text, error) ? text : std::string();
}

engine::Routine RemoteService::Load() {
    // No time limit: an SDK that never initialises keeps the game on the splash.
    co_await engine::While([] { return !sdk::IsInitialized(); });

    Debug::Log("Icoming config/" + Shortened(engine::WriteRecord(BrisaConfig())));
    // This settles only that the text parses; LevelsService::LoadData checks the entries against
    // the level scenes.
    _remoteLevelsData = TryLoadRemoteLevelsData();
    ::Tarvo::Remote::RemoteConfigData remote = TryLoadRemoteConfig();
    if (!IsFaceDesign(remote.FaceID)) {
        Debug::LogWarning("remote configuration RemoteConfigData: member \"FaceID\": " + std::to_string(remote.FaceID) +
                          " names no face design (0 to " + std::to_string(FACE_DESIGN_COUNT - 1) +
                          "); design 0 is shown");
        remote.FaceID = 0;
    }
    if (auto* asset = Tarvo::Configs::Configs::Get<RemoteConfig>()) {
        // RemoteConfigData() reads the asset through Default, so this assignment is what makes the
        // remote values visible.
        asset->Data = remote;
        Debug::Log("Loaded remote data: " + engine::WriteRecord(*asset));
    } else {
        Debug::Log("Loaded remote data: " + engine::WriteRecord(RemoteConfig{}));
    }
    Debug::Log("Loaded levels data: " + Shortened(engine::WriteRecord(_remoteLevelsData)));
    // Comes last because LevelsService::LoadData takes the order once this is true and keeps it;
    // set earlier, it could take an empty order and fall back to the build order for the run.
    _inited = true;
}

}  // namespace Tarvo::Remote
