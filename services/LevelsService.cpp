#include "services/LevelsService.h"

#include <string>

#include "core/Services/Services.h"
#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"
#include "presentation/Debug.h"

namespace {
int32_t LevelSceneCount() {
    return engine::SceneManager::Get().SceneCountInBuild() - EngineConstants::START_LEVEL_INDEX;
}
}  // namespace

LevelsData LevelsService::DefaultOrder() {
    LevelsData data;
    const int32_t n = LevelSceneCount();
    for (int32_t i = 0; i < n; ++i) data.OrderOfLevels.push_back(i);
    return data;
}

bool LevelsService::IsPlayable(const LevelsData& order, int32_t levelScenes, std::string& why) {
    if (order.OrderOfLevels.empty()) {
        why = "the level order is empty";
        return false;
    }
    for (size_t i = 0; i < order.OrderOfLevels.size(); ++i) {
        const int32_t entry = order.OrderOfLevels[i];
        if (entry < 0 || entry >= levelScenes) {
            why = "entry " + std::to_string(i) + " of the level order is " + std::to_string(entry) +
                  ", but the level scenes are numbered 0 to " + std::to_string(levelScenes - 1);
            return false;
        }
    }
    return true;
}

LevelsData LevelsService::LoadLevelsDataFromJson() const {
    const Tarvo::Remote::IRemoteService* remote = Services::Remote();
    return remote ? remote->LevelsData() : LevelsData{};
}

void LevelsService::LoadData() {
    if (_dataIsLoaded) return;
    const Tarvo::Remote::IRemoteService* remote = Services::Remote();
    // Before the remote service is ready there is nothing to take yet; the start-up never asks
    // that early, and taking an empty order would lock it in for the run.
    if (!remote || !remote->Inited()) return;
    _data = LoadLevelsDataFromJson();
    _dataIsLoaded = true;
    std::string why;
    if (!IsPlayable(_data, LevelSceneCount(), why)) {
        Debug::LogWarning("LevelsService: " + why + "; the levels are played in the build order");
        _data = DefaultOrder();
    }
}

int32_t LevelsService::LevelsCount() {
    LoadData();
    return static_cast<int32_t>((_dataIsLoaded ? _data : DefaultOrder()).OrderOfLevels.size());
}

int32_t LevelsService::GetLevelIndex(int32_t index) {
    LoadData();
    const LevelsData& order = _dataIsLoaded ? _data : DefaultOrder();
    const auto n = static_cast<int64_t>(order.OrderOfLevels.size());
    // No level scene at all: no position is better than another, and the caller skips it.
    if (n == 0) return 0;
    // (index - 1) mod n, never negative; 64-bit so that the smallest index does not overflow.
    int64_t r = (static_cast<int64_t>(index) - 1) % n;
    if (r < 0) r += n;
    return order.OrderOfLevels[static_cast<size_t>(r)];
}
