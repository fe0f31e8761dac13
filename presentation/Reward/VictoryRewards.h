#pragma once
// On victory, the icons of the collected items fly from their slots in the bar to the victory
// card, a few per item, once the card has popped in.
#include "core/Services/GameEventsListener.h"
#include "engine/routine/Routine.h"
#include "presentation/Reward/RewardItemSettings.h"
#include "presentation/Reward/RewardUI.h"

class VictoryRewards : public engine::ComponentT<VictoryRewards, GameEventsListener> {
public:
    // Editor values. The icon of `Settings` is each slot's own.
    engine::Ref<RewardUI> _rewardUI;
    RewardItemSettings Settings;
    int _iconsPerItem = 3;
    float _startDelay = 0.3f;  // seconds after the victory, while the card pops in

    void RemapRefs(engine::RefRemapper& r) override { r(_rewardUI); }

protected:
    void GameVictoryEvent() override;

private:
    engine::Routine Fly();
};
