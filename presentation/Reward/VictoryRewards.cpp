#include "presentation/Reward/VictoryRewards.h"

#include "core/GORegistry/GORegistry.h"
#include "core/Services/Services.h"
#include "engine/time/Time.h"
#include "presentation/BlockItem.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/Screens.h"

void VictoryRewards::GameVictoryEvent() {
    if (_rewardUI && Object().IsActiveInHierarchy()) StartRoutine(Fly());
}

engine::Routine VictoryRewards::Fly() {
    co_await engine::Seconds(_startDelay);
    // Items still flying into the bar land first, so that each icon leaves a slot that already
    // shows its item; a second at most, should one never arrive.
    for (float waited = 0; waited < 1 && Tarvo::Utils::GORegistry::Get<BlockItem>().Count() > 0;
         waited += engine::Time::DeltaTime())
        co_await engine::NextFrame();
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
