/*
 * Makes the bar's slots on request and destroys them when the level is torn down. The gameplay
 * side reaches it through the static hook GameSequence::CreateBarItem, which finds the screen
 * through the UI service, turns the icon name into a sprite and passes it to the screen's own
 * CreateBarItem. Slots made there are remembered in _barItems, which Clear empties on OnDeInit.
 */
#include "presentation/UI/GameUI.h"

#include <set>

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/core/World.h"
#include "gameplay/GameSequence.h"
#include "presentation/Debug.h"

void GameUI::OnCreate() {
    ServicesEvents::OnDeInit += engine::Bind(this, &GameUI::Clear);
    GameSequence::CreateBarItem = &GameUI::CreateBarItemFor;
}

void GameUI::OnDestroy() {
    // The screen lives as long as the game; a torn-down world must not leave the hub calling it.
    ServicesEvents::OnDeInit -= engine::Bind(this, &GameUI::Clear);
}

BarItem* GameUI::CreateBarItem(const engine::Sprite& icon) {
    BarItem* master = _masterBarItem.Get();
    if (!master) {
        Debug::LogError("GameUI on \"" + Object().Name() + "\": no master bar slot to copy; the pair gets no slot");
        return nullptr;
    }
    BarItem* slot = engine::Instantiate(*master, master->GetTransform().Parent());
    // The master stays hidden, so its copy has to be switched on to be seen.
    slot->Object().SetActive(true);
    slot->Setup(icon);
    _barItems.emplace_back(slot);
    return slot;
}

void GameUI::Clear() {
    // A slot whose reference no longer resolves is skipped; the list is emptied either way.
    for (const engine::Ref<BarItem>& slot : _barItems)
        if (BarItem* s = slot.Get()) engine::Destroy(&s->Object());
    _barItems.clear();
}

BarItem* GameUI::CreateBarItemFor(const std::string& icon) {
    IUIController* ui = Services::UI();
    GameUI* screen = ui ? ui->Get<GameUI>() : nullptr;
    if (!screen) return nullptr;
    engine::Sprite sprite;
    if (!engine::Sprites::Find(icon, sprite)) {
        // The set outlives the call, and insert reports true just the first time a name goes in,
        // so a bad icon used by several pairs is logged once.
        static std::set<std::string> reported;
        if (reported.insert(icon).second)
            Debug::LogError("GameConfig.json: member \"BlocksData\": the icon \"" + icon +
                            "\" names no sprite; its bar slots show none");
        sprite = {};
        sprite.name = icon;
    }
    return screen->CreateBarItem(sprite);
}
