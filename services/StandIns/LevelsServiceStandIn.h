#pragma once
// Stand-in levels service until the level order is built: the build order of the level scenes,
// wrapping around after the last one.
#include <cstdint>

#include "core/Services/ILevelsService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "services/LevelsData.h"

class LevelsServiceStandIn : public engine::ComponentT<LevelsServiceStandIn>, public ILevelsService {
public:
    static inline ServiceSlot<ILevelsService>& Instance = ServiceSlot<ILevelsService>::Slot;

    // 0, 1, …, (scenes in the build - 4) - 1.
    static LevelsData DefaultOrder();

    int32_t GetLevelIndex(int32_t index) override;

protected:
    void OnCreate() override { Instance = this; }
};
