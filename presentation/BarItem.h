#pragma once
// One slot of the collected-items bar at the top of the game screen: it shows the icon of its
// pair's item and plays its collected animation when that item arrives. The game screen makes
// one per pair at level set-up, copied from its master slot.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "lib/ParticleSystemUI/ParticleSystemUI.h"

class BarItem : public engine::ComponentT<BarItem> {
public:
    // Editor value: the image that shows the icon.
    engine::Ref<engine::Image> _itemImage;
    // Editor value: glints over the slot when its item arrives (may be unset).
    engine::Ref<Tarvo::VFX::ParticleSystemUI::ParticleSystemUI> _sparkle;

    // Raised by every slot whose item has arrived, as its collected animation starts.
    static inline engine::Event<BarItem*> OnCollected;

    void Setup(const engine::Sprite& item);
    // Starts the collected animation (the animator is switched off in the slot template).
    void Activate();
    // The slot's rectangle in the world: under the overlay canvas, its screen position in pixels.
    engine::Vec3 Position() const;

    // The icon the slot was set up with.
    const engine::Sprite& Icon() const { return _icon; }
    engine::Animator* Animator() const { return _animator.Get(); }

    void RemapRefs(engine::RefRemapper& r) override {
        r(_itemImage);
        r(_sparkle);
        r(_animator);
    }

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::Animator> _animator;
    engine::Sprite _icon;
};
