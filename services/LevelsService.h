#pragma once
// Maps the player's level number (from 1, without upper bound) onto the level order, wrapping
// around after its last entry. The order is the remote one, taken once per run, or the build
// order of the level scenes.
#include <cstdint>
#include <string>

#include "core/Services/ILevelsService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "services/LevelsData.h"

class LevelsService : public engine::ComponentT<LevelsService>, public ILevelsService {
public:
    static inline ServiceSlot<ILevelsService>& Instance = ServiceSlot<ILevelsService>::Slot;

    // 0, 1, …, (scenes in the build - START_LEVEL_INDEX) - 1: the build order.
    static LevelsData DefaultOrder();

    // A position in the range of level scenes. Level 1 plays the first entry, level N the last,
    // level N + 1 the first again; 0 and below continue the cycle backwards (0 gives the last).
    int32_t GetLevelIndex(int32_t index) override;
    int32_t LevelsCount() override;

    // Takes the order from the remote service, once it is ready, if that has not happened yet.
    void LoadData();
    // The remote service's order, as it has already read it.
    LevelsData LoadLevelsDataFromJson() const;

    // Whether `order` can be played with `levelScenes` level scenes: not empty, and every entry
    // names one of them. False with `why` saying what is wrong.
    static bool IsPlayable(const LevelsData& order, int32_t levelScenes, std::string& why);

    const LevelsData& Data() const { return _data; }

protected:
    void OnCreate() override { Instance = this; }

private:
    LevelsData _data;
    bool _dataIsLoaded = false;
};
