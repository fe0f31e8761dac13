#pragma once
// The remote settings and the remote level order. Once the SDK has initialised, both JSON texts
// of its game configuration record are read once for the run; an empty text means "not set" and
// a text that cannot be taken is logged: either way the built-in default is used. The start-up
// holds the first level back until Inited.
#include <optional>
#include <string>

#include "core/Configs/RemoteConfig.h"
#include "core/Configs/VeltoGameConfig.h"
#include "core/Services/IRemoteService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "services/LevelsData.h"

namespace Tarvo::Remote {

class RemoteService : public engine::ComponentT<RemoteService>, public IRemoteService {
public:
    static inline ServiceSlot<IRemoteService>& Instance = ServiceSlot<IRemoteService>::Slot;

    // The RemoteConfig asset's record: the remote one once Inited.
    const ::Tarvo::Remote::RemoteConfigData& RemoteConfigData() const override { return Default(); }
    const ::LevelsData& LevelsData() const override { return _remoteLevelsData; }
    bool Inited() const override { return _inited; }

    // The SDK's game configuration record, asked for at the first read and kept.
    const VeltoGameConfig& BrisaConfig();
    // The RemoteConfig asset's record (the class defaults when the asset is missing).
    static const ::Tarvo::Remote::RemoteConfigData& Default();

    ::Tarvo::Remote::RemoteConfigData TryLoadRemoteConfig();
    ::LevelsData TryLoadRemoteLevelsData();

    // The whole text of a file, or "" when it cannot be read for any reason.
    static std::string ReadAllText(const std::string& path);

    // Log lines longer than this are cut, with the length left out: a remote text can be
    // megabytes, and the console keeps every line.
    static constexpr size_t kMaxLoggedText = 2000;

protected:
    void OnCreate() override { Instance = this; }
    void OnStart() override { StartRoutine(Load()); }

private:
    engine::Routine Load();

    bool _inited = false;
    ::LevelsData _remoteLevelsData;
    std::optional<VeltoGameConfig> _brisaConfig;
};

}  // namespace Tarvo::Remote
