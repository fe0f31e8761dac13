/*
 * Advances a timer each frame, stretches the fill by moving its right anchor, and pulses its alpha
 * once full.
 */
#include "presentation/UI/SplashProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

// A duration of zero or less counts as already full, which also avoids the division.
float SplashProgress::Progress() const { return _seconds > 0 ? std::clamp(_time / _seconds, 0.0f, 1.0f) : 1.0f; }

void SplashProgress::OnUpdate() {
    // Unscaled time keeps the bar moving even at time scale 0.
    _time += engine::Time::UnscaledDeltaTime();
    engine::RectTransform* fill = _fill.Get();
    if (!fill) return;
    // Eased, so it starts briskly and settles as it fills.
    const float p = Progress();
    // Halfway through the time the bar is already three quarters full: 1 - 0.5 * 0.5 = 0.75.
    const float eased = 1 - (1 - p) * (1 - p);
    fill->SetAnchorMax({eased, 1});
    if (p >= 1)
        if (auto* image = fill->Object().GetComponent<engine::Image>()) {
            engine::Color c = image->GetColor();
            // The cosine starts at 1, so the pulse begins at full alpha without a jump, then
            // swings between 0.5 and 1.
            c.a = 0.75f + 0.25f * std::cos((_time - _seconds) * 4.0f);
            image->SetColor(c);
        }
}
