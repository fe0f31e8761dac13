#pragma once
// The screen shown while a level is played: the restart button and the collected-items bar, one
// slot per pair of the level, copied from the master slot beside it so that every copy joins the
// bar's layout. The bar is emptied at the start of every scene switch.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "presentation/BarItem.h"
#include "presentation/UI/BaseUI.h"

class GameUI : public engine::ComponentT<GameUI, BaseUI> {
public:
    engine::Ref<engine::Button> RestartButton;
    // Editor value: the slot the bar's slots are copied from. It stays hidden itself.
    engine::Ref<BarItem> _masterBarItem;

    // A new slot showing `icon`, after the slots made so far.
    BarItem* CreateBarItem(const engine::Sprite& icon);
    // Destroys every slot made from the master; the master stays.
    void Clear();

    const std::vector<engine::Ref<BarItem>>& BarItems() const { return _barItems; }

    // What the level set-up calls for each pair: a slot on the registered game screen for the
    // sprite of that name. An unknown name is logged once and the slot shows no icon; with no
    // game screen there is no slot.
    static BarItem* CreateBarItemFor(const std::string& icon);

    void RemapRefs(engine::RefRemapper& r) override {
        r(RestartButton);
        r(_masterBarItem);
        r(_barItems);
    }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<BarItem>> _barItems;
};
