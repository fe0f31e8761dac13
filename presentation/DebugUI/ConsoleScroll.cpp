/*
 * After each frame's updates, sets this object's height to the larger of its parent's height and
 * its layout's preferred height: in a 400-unit view, lines needing 250 give 400 and lines needing
 * 900 give 900.
 */
#include "presentation/DebugUI/ConsoleScroll.h"

#include <algorithm>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

void ConsoleScroll::OnLateUpdate() {
    engine::RectTransform* content = engine::RectTransform::Of(Object());
    const auto* layout = GetComponent<engine::VerticalLayoutGroup>();
    const engine::RectTransform* view = content ? content->ParentRect() : nullptr;
    if (!layout || !view) return;
    // The lines' height as the layout's last pass found it.
    const float height = std::max(view->Size().y, layout->TotalSizes(1).preferred);
    if (content->Size().y != height)
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
