#include "presentation/Reward/VictoryRewards.h"

#include "core/Services/Services.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/Screens.h"

void VictoryRewards::GameVictoryEvent() {
    if (_rewardUI && Object().IsActiveInHierarchy()) StartRoutine(Fly());
}

engine::Routine VictoryRewards::Fly() {
    co_await engine::Seconds(_startDelay);
    IUIController* ui = Services::UI();
    if (!ui || !_rewardUI) co_return;
    const GameUI* game = ui->Get<GameUI>();
    const VictoryUI* victory = ui->Get<VictoryUI>();
    // Only while the card is still up: a player who tapped on at once sees no late burst.
    if (!game || !victory || !victory->Object().IsActiveInHierarchy() || !victory->RewardTarget) co_return;
    for (const auto& ref : game->BarItems()) {
        const BarItem* slot = ref.Get();
        if (!slot || !slot->Icon().Valid()) continue;
        RewardItemSettings settings = Settings;
        settings.Icon = slot->Icon();
        _rewardUI->Spawn(settings, engine::RectTransform::Of(slot->Object()), victory->RewardTarget.Get(),
                         _iconsPerItem);
    }
}
