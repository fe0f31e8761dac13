#include "engine/ui/UiChanges.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentCast.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The components the layout, drawing and hit-test passes look for on a control.
bool ReadByThePasses(Component& c) {
    const Component& comp = c;  // typeid of a plain reference: nothing is evaluated twice
    const std::type_info& t = typeid(comp);
    return t == typeid(RectTransform) || t == typeid(RectMask) || t == typeid(LayoutElement) || t == typeid(Canvas) ||
           ComponentAs<Graphic>(&c) || ComponentAs<LayoutGroup>(&c);
}
}  // namespace

// Counted even while the canvases' own passes run, as it always was: what a layout adds (its
// canvas's rectangle) is taken in by that layout, which reads the number after it.
void UiChanges::StructureChanged(const SceneObject& o, Component* component) {
    if ((!component || ReadByThePasses(*component)) && Canvas::InParents(o)) ++touched_;
}

const bool UiChanges::listening_ = (SceneObject::SetStructureListener(&UiChanges::StructureChanged), true);

void UiChanges::Placed(RectTransform& rect) {
    if (quiet_ != 0 || rect.placedPending_) return;
    rect.placedPending_ = true;
    placed_.emplace_back(&rect);
}

void UiChanges::Settle() {
    if (placed_.empty()) return;
    bool layout = false;
    for (const Ref<RectTransform>& ref : placed_) {
        RectTransform* rect = ref.Get();
        if (!rect) continue;
        rect->placedPending_ = false;
        layout = layout || rect->MovedByOthers();
    }
    if (layout) {
        ++touched_;
        moves_.clear();
        movesFrom_ = moved_;
    } else {
        ++moved_;
        // A bar's slot animating is a handful of rectangles; a whole panel sliding in is not
        // worth listing.
        constexpr size_t kKept = 256;
        if (moves_.size() + placed_.size() > kKept) {
            moves_.clear();
            movesFrom_ = moved_;
        } else {
            for (const Ref<RectTransform>& ref : placed_)
                if (ref.Get()) moves_.emplace_back(moved_, ref);
        }
    }
    placed_.clear();
}

bool UiChanges::MovedSince(uint64_t since, std::vector<RectTransform*>& out) {
    Settle();
    if (since < movesFrom_) return false;
    for (const auto& [count, ref] : moves_)
        if (count > since)
            if (RectTransform* rect = ref.Get()) out.push_back(rect);
    return true;
}

uint64_t UiChanges::Version() {
    Settle();
    // A sum of counters that only grow moves on whenever any of them does.
    return touched_ + FontLibrary::AtlasGeneration();
}

}  // namespace engine
