#pragma once
// One console line. Its label sizes its font to fit; a long message starts small, so the line
// grows 10 units taller each frame until the font reaches its target size, or until the font
// has stopped changing for eleven growth steps in a row (a message too long for any height).
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class DebugUILabel : public engine::ComponentT<DebugUILabel> {
public:
    float _targetFontSize = 30;

    void RemapRefs(engine::RefRemapper& r) override {
        r(_textLabel);
        r(_rectTransform);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    engine::Routine Grow();

    engine::Ref<engine::Text> _textLabel;
    engine::Ref<engine::RectTransform> _rectTransform;
};
