#include "presentation/BarItem.h"

#include "engine/ui/RectTransform.h"

void BarItem::OnCreate() { _animator = GetComponent<engine::Animator>(); }

void BarItem::Setup(const engine::Sprite& item) {
    _icon = item;
    if (engine::Image* image = _itemImage.Get()) {
        image->SetSprite(item);
        // Without a picture the image would be a plain square: the slot shows no icon instead.
        image->SetEnabled(item.Valid());
    }
}

void BarItem::Activate() {
    // A slot that has not run its creation yet (hidden since it was copied) still finds it.
    if (!_animator) _animator = GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
    if (auto* sparkle = _sparkle.Get()) {
        sparkle->Stop();
        sparkle->Play();
    }
    OnCollected.Raise(this);
}

engine::Vec3 BarItem::Position() const {
    if (const engine::RectTransform* rect = engine::RectTransform::Of(Object())) return rect->WorldPosition();
    return GetTransform().Position();
}
