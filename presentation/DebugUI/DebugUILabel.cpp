/*
 * Each time the line is enabled, a routine raises its height from the current value, one step per
 * frame; the font is compared with the target only after a step, so at least one is taken.
 */
#include "presentation/DebugUI/DebugUILabel.h"

void DebugUILabel::OnCreate() {
    _textLabel = GetComponentInChildren<engine::Text>(true);
    _rectTransform = GetComponent<engine::RectTransform>();
}

void DebugUILabel::OnEnable() {
    if (_textLabel && _rectTransform) StartRoutine(Grow());
}

engine::Routine DebugUILabel::Grow() {
    const engine::Vec2 size = _rectTransform->Size();
    float height = size.y;
    int iteration = 0;
    int oldSize = 0;
    while (_textLabel && _rectTransform) {
        height += 10;
        _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
        const int fontSize = _textLabel->FontSizeUsed();
        if (fontSize == oldSize) {
            // With the font stuck at 12 from a height of 40, the first step records 12, the next
            // eleven match it, and growth ends at 160.
            if (++iteration > 10) co_return;
        } else {
            iteration = 0;
        }
        oldSize = fontSize;
        co_await engine::NextFrame();
        if (!_textLabel || !(static_cast<float>(_textLabel->FontSizeUsed()) < _targetFontSize)) co_return;
    }
}
