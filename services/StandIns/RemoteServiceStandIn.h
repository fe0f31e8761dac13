#pragma once
// Stand-in remote service until remote configuration is built: waits for the SDK to initialise
// and then reports itself ready with the built-in settings (the RemoteConfig asset and the build
// order of the levels).
#include "core/Services/IRemoteService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "services/LevelsData.h"

class RemoteServiceStandIn : public engine::ComponentT<RemoteServiceStandIn>, public Tarvo::Remote::IRemoteService {
public:
    static inline ServiceSlot<Tarvo::Remote::IRemoteService>& Instance =
        ServiceSlot<Tarvo::Remote::IRemoteService>::Slot;

    const Tarvo::Remote::RemoteConfigData& RemoteConfigData() const override;
    const ::LevelsData& LevelsData() const override { return _remoteLevelsData; }
    bool Inited() const override { return _inited; }

protected:
    void OnCreate() override { Instance = this; }
    void OnStart() override { StartRoutine(Load()); }

private:
    engine::Routine Load();

    bool _inited = false;
    ::LevelsData _remoteLevelsData;
};
