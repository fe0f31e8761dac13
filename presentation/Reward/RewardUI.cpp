/*
 * Runs a pool of reward icons. Spawn sends idle icons, then new ones, through InitItem, which sets
 * an icon's ends, offset and wait; OnUpdate counts the wait down, moves and scales the icon, and
 * hands it to DisableItem when its time is up. _activeCount has to match the number of icons
 * marked Active, because OnUpdate leaves the whole pool alone at 0, so a change to the flag goes
 * through InitItem or DisableItem.
 */
#include "presentation/Reward/RewardUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "presentation/Debug.h"

void RewardUI::OnCreate() {
    _items.clear();
    _activeCount = 0;
    // The template is a child of the layer and would stand there as a stray icon. Copies are
    // switched on one by one in InitItem.
    if (_originalObject) _originalObject->SetActive(false);
    if (_prewarm)
        for (int i = 0; i < _prewarmCount; ++i)
            if (RewardItemUI* item = CreateItem()) _items.emplace_back(item);
}

RewardItemUI* RewardUI::CreateItem() {
    if (!_originalObject) {
        Debug::LogError("RewardUI on \"" + Object().Name() + "\": no icon template; no icon is made");
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(*_originalObject, &GetTransform());
    auto* item = copy->GetComponent<RewardItemUI>();
    // The template need not carry the component; a copy without one gets it here.
    if (!item) item = copy->AddComponent<RewardItemUI>();
    item->Active = false;
    if (engine::Image* image = item->Image()) image->SetEnabled(false);
    // Idle icons are hidden as well: a pool at rest costs the interface's passes nothing.
    copy->SetActive(false);
    return item;
}

void RewardUI::Spawn(const RewardItemSettings& settings, engine::RectTransform* start, engine::RectTransform* target,
                     int count) {
    if (count <= 0) return;
    const RewardItemSettings* use = &settings;
    RewardItemSettings clamped;
    // OnUpdate divides by Duration, so a value that is not above 0 must not reach an icon. With
    // the minimum of 0.001, a frame of 0.016 seconds adds 16 to the flight time, which SetT cuts
    // to 1: the icon arrives in its first step.
    if (!(settings.Duration > 0)) {
        Debug::LogWarning("RewardUI on \"" + Object().Name() + "\": a reward's Duration must be above 0, got " +
                          std::to_string(settings.Duration) + "; the icons arrive at once");
        clamped = settings;
        clamped.Duration = MIN_DURATION;
        use = &clamped;
    }
    int started = 0;
    // Nothing is added to the pool during this walk, since a growing vector would invalidate the
    // loop's iterators; new icons are appended in the loop after it.
    for (const auto& ref : _items) {
        if (started == count) break;
        RewardItemUI* item = ref.Get();
        if (!item || item->Active) continue;
        InitItem(*item, *use, start, target);
        ++started;
    }
    for (; started < count; ++started) {
        RewardItemUI* item = CreateItem();
        if (!item) return;
        InitItem(*item, *use, start, target);
        _items.emplace_back(item);
    }
}

void RewardUI::InitItem(RewardItemUI& item, const RewardItemSettings& settings, engine::RectTransform* start,
                        engine::RectTransform* target) {
    item.Start = start;
    item.Target = target;
    item.Settings = settings;
    if (engine::Image* image = item.Image()) image->SetSprite(settings.Icon);
    if (engine::RectTransform* rect = item.Rect()) {
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, settings.Icon.size.x);
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, settings.Icon.size.y);
    }
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    const engine::Vec2 area = settings.SpawnArea;
    // Spreads each random value evenly about the start: with a half-width of 40, r1 = 0.25 gives
    // 20 - 40 = -20.
    item.StartOffset = {r1 * 2 * area.x - area.x, r2 * 2 * area.y - area.y, 0};
    item.Delay = settings.Delay * r3;
    // An icon that is already active can be set up again without being counted twice.
    if (!item.Active) ++_activeCount;
    item.Active = true;
    item.SetT(0);
    // Shown, but its image stays off until its wait is over.
    item.Object().SetActive(true);
}

void RewardUI::DisableItem(RewardItemUI& item) {
    // Counted down only for an active icon, so OnDisable may pass idle ones through here too.
    if (item.Active) --_activeCount;
    item.Active = false;
    if (engine::Image* image = item.Image()) image->SetEnabled(false);
    item.Object().SetActive(false);
}

void RewardUI::OnUpdate() {
    // An idle pool costs one test per frame.
    if (_activeCount == 0) return;
    const float dt = engine::Time::DeltaTime();
    for (const auto& ref : _items) {
        RewardItemUI* item = ref.Get();
        if (!item || !item->Active) continue;
        // The update in which the wait runs out does not move the icon yet; the flight starts on
        // the next one.
        if (item->Delay > 0) {
            item->Delay -= dt;
            continue;
        }
        if (engine::Image* image = item->Image()) image->SetEnabled(true);
        item->SetT(item->T() + dt / item->Settings.Duration);
        // The ends are read every frame: an icon follows a start or target that moves.
        const engine::Vec3 from =
            (item->Start ? item->Start->WorldPosition() : GetTransform().Position()) + item->StartOffset;
        // Without a target the icon stays at its start, but still scales and ends on time.
        const engine::Vec3 to = item->Target ? item->Target->WorldPosition() : from;
        const float m = std::clamp(item->Settings.MoveCurve.Evaluate(item->T()), 0.0f, 1.0f);
        item->GetTransform().SetPosition(from + (to - from) * m);
        const float s = item->Settings.ScaleCurve.Evaluate(item->T());
        item->GetTransform().SetLocalScale({s, s, s});
        // Arrival goes by time and not by place, so an icon also ends when its MoveCurve stops
        // short of 1.
        if (item->T() >= 1) DisableItem(*item);
    }
}

// Switching the layer off ends its bursts: the icons go back to idle and do not resume when it is
// shown again.
void RewardUI::OnDisable() {
    // Torn down with its icons: there is nothing left to stop.
    if (Object().IsDestroying()) return;
    for (const auto& ref : _items)
        if (RewardItemUI* item = ref.Get()) DisableItem(*item);
}
