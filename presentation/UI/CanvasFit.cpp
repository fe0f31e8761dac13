#include "presentation/UI/CanvasFit.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

void CanvasFit::OnUpdate() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas || !(canvas->referenceResolution.x > 0) || !(canvas->referenceResolution.y > 0)) return;
    const float reference = canvas->referenceResolution.y / canvas->referenceResolution.x;
    const float aspect = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // Mostly the height on a wide window: the interface keeps a readable size without growing
    // into the board.
    canvas->matchWidthOrHeight = aspect >= reference ? 0.0f : 0.75f;
}
