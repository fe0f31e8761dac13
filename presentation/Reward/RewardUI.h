#pragma once
// The reward layer: bursts of small icons that appear scattered around a start control, each
// after its own short random wait, and fly to a target control while their size follows a
// curve; an icon vanishes on arrival. Icons are pooled: the layer keeps every icon it has made
// and reuses idle ones, so the pool only grows. The layer stays shown when the screens are
// reset, so that a burst started on one screen finishes over the next. Idle icons are hidden, so
// the layer at rest costs a frame nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "presentation/Reward/RewardItemSettings.h"
#include "presentation/Reward/RewardItemUI.h"
#include "presentation/UI/BaseUI.h"

class RewardUI : public engine::ComponentT<RewardUI, BaseUI> {
public:
    // Editor values.
    engine::Ref<engine::SceneObject> _originalObject;  // the icon template, a child of the layer
    bool _prewarm = false;
    int _prewarmCount = 50;

    bool DeactivateOnInit() const override { return false; }

    // Starts `count` icons flying from `start` to `target`: idle icons first, in pool order,
    // then new ones. A Duration of 0 or below (or not a number) is read as the shortest flight,
    // with a warning naming the layer.
    void Spawn(const RewardItemSettings& settings, engine::RectTransform* start, engine::RectTransform* target,
               int count);
    void InitItem(RewardItemUI& item, const RewardItemSettings& settings, engine::RectTransform* start,
                  engine::RectTransform* target);
    void DisableItem(RewardItemUI& item);
    // A new copy of the template under the layer, idle (hidden, its image off); the caller adds
    // it to the pool.
    RewardItemUI* CreateItem();

    const std::vector<engine::Ref<RewardItemUI>>& Items() const { return _items; }
    // Icons waiting or flying.
    int ActiveCount() const { return _activeCount; }

    void RemapRefs(engine::RefRemapper& r) override {
        r(_originalObject);
        r(_items);
    }

    // The shortest flight a settings record is clamped to, in seconds.
    static constexpr float MIN_DURATION = 0.001f;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<RewardItemUI>> _items;
    int _activeCount = 0;
};
