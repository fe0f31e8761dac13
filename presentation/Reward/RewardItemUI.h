#pragma once
// One pooled reward icon: its flight's settings, ends and progress. The reward layer moves it.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/Reward/RewardItemSettings.h"

class RewardItemUI : public engine::ComponentT<RewardItemUI> {
public:
    bool Active = false;
    RewardItemSettings Settings;
    float Delay = 0;  // seconds still to wait before moving
    engine::Vec3 StartOffset{0, 0, 0};
    engine::Ref<engine::RectTransform> Start;
    engine::Ref<engine::RectTransform> Target;

    // Normalised flight time, always in [0, 1].
    float T() const { return _t; }
    void SetT(float t) { _t = std::clamp(t, 0.0f, 1.0f); }

    // Looked up on the icon on first use.
    engine::RectTransform* Rect() {
        if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
        return _rectTransform.Get();
    }
    engine::Image* Image() {
        if (!_image) _image = GetComponentInChildren<engine::Image>(true);
        return _image.Get();
    }

    void RemapRefs(engine::RefRemapper& r) override {
        r(Start);
        r(Target);
        r(_rectTransform);
        r(_image);
    }

private:
    float _t = 0;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Image> _image;
};
