#include "presentation/UI/CanvasFit.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

void CanvasFit::OnUpdate() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas || !(canvas->referenceResolution.x > 0) || !(canvas->referenceResolution.y > 0)) return;
    const float reference = canvas->referenceResolution.y / canvas->referenceResolution.x;
    const float aspect = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    canvas->matchWidthOrHeight = aspect >= reference ? 0.0f : 1.0f;
}
