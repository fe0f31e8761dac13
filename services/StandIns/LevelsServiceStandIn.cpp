#include "services/StandIns/LevelsServiceStandIn.h"

#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"

LevelsData LevelsServiceStandIn::DefaultOrder() {
    LevelsData data;
    const int32_t n = engine::SceneManager::Get().SceneCountInBuild() - EngineConstants::START_LEVEL_INDEX;
    for (int32_t i = 0; i < n; ++i) data.OrderOfLevels.push_back(i);
    return data;
}

int32_t LevelsServiceStandIn::GetLevelIndex(int32_t index) {
    const LevelsData order = DefaultOrder();
    const auto n = static_cast<int32_t>(order.OrderOfLevels.size());
    if (n == 0) return 0;  // no level scene: any position is as absent as the next
    int32_t r = index % n;  // takes the sign of index
    if (r == 0) r = n;
    if (r < 0) return order.OrderOfLevels[0];  // negative level numbers never occur; stay in range
    return order.OrderOfLevels[static_cast<size_t>(r - 1)];
}
