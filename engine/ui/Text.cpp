/*
 * Lays out a label's string into a mesh and keeps the result until something it depends on
 * changes. Setters that alter a value call Changed, which drops the kept layout. LayoutFor
 * rebuilds it on the next use, and OnPopulateMesh copies the mesh out. Preferred sizes are
 * measured apart from this, with settings of their own, and leave the kept layout alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiChanges.h"

namespace engine {

void Text::Changed() {
    // LayoutFor does not compare the text, font or other settings, so this flag is its only sign
    // that one of them changed.
    layoutValid_ = false;
    SetVerticesDirty();
    UiChanges::Touch();  // a label's natural size follows its text and settings
}

void Text::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    Changed();
}
void Text::SetFont(const std::string& name) {
    if (name == font_) return;
    font_ = name;
    Changed();
}
void Text::SetFontSize(int size) {
    // Clamped before the comparison, so asking again for a size beyond the limit counts as no
    // change.
    size = std::clamp(size, 0, FontLibrary::kMaxPixelSize);
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}
void Text::SetLineSpacing(float v) {
    // A NaN would also differ from itself in the next test and force a new layout at every call.
    if (!std::isfinite(v)) v = 1;
    if (v == lineSpacing_) return;
    lineSpacing_ = v;
    Changed();
}
void Text::SetRichText(bool v) {
    if (v == richText_) return;
    richText_ = v;
    Changed();
}
void Text::SetBestFit(bool on, int mn, int mx) {
    mn = std::clamp(mn, 1, FontLibrary::kMaxPixelSize);
    // The lower bound is the already clamped minimum, so the range is never reversed: 40 and 20
    // become 40 and 40, if the limit allows 40.
    mx = std::clamp(mx, mn, FontLibrary::kMaxPixelSize);
    bestFit_ = on;
    minSize_ = mn;
    maxSize_ = mx;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalOverflow v) {
    if (v == hOverflow_) return;
    hOverflow_ = v;
    Changed();
}
void Text::SetVerticalOverflow(VerticalOverflow v) {
    if (v == vOverflow_) return;
    vOverflow_ = v;
    Changed();
}

float Text::CanvasScale() const {
    const Canvas* c = Canvas::InParents(Object());
    return c ? c->ScaleFactor() : 1.0f;
}

TextSettings Text::Settings() {
    TextSettings s;
    s.font = FontLibrary::Resolve(font_, "Text on \"" + Object().Name() + "\"");
    s.fontSize = fontSize_;
    s.scale = CanvasScale();
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.wrap = hOverflow_ == HorizontalOverflow::Wrap;
    s.truncate = vOverflow_ == VerticalOverflow::Truncate;
    s.richText = richText_;
    s.color = GetColor();
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    return s;
}

const TextLayoutResult& Text::Layout() {
    const RectTransform* rt = Rect();
    return LayoutFor(rt ? rt->Rect() : UiRect{});
}

const TextLayoutResult& Text::LayoutFor(const UiRect& r) {
    const float scale = CanvasScale();
    // Size, scale, atlas and colour can change without a call to Changed, so they are compared at
    // each use.
    if (!layoutValid_ || r.Size() != layoutSize_ || scale != layoutScale_ ||
        FontLibrary::AtlasGeneration() != layoutAtlas_ || !(GetColor() == layoutColor_)) {
        layout_ = LayoutText(text_, r, Settings());
        layoutValid_ = true;
        layoutSize_ = r.Size();
        layoutScale_ = scale;
        layoutColor_ = GetColor();
        // Laying out may have grown the atlas; the coordinates above already follow it.
        layoutAtlas_ = FontLibrary::AtlasGeneration();
        SetVerticesDirty();
    }
    return layout_;
}

int Text::FontSizeUsed() { return Layout().fontSizeUsed; }

float Text::PreferredWidth() {
    TextSettings s = Settings();
    s.wrap = false;
    // Best fit would make the answer depend on the box, while layout groups use this answer to
    // size the box.
    s.bestFit = false;
    s.truncate = false;
    return LayoutText(text_, {0, 0, 1e9f, 1e9f}, s, false).width;
}

float Text::PreferredHeight() {
    const RectTransform* rt = Rect();
    TextSettings s = Settings();
    s.bestFit = false;
    s.truncate = false;
    // Wrapped text is measured at the rectangle's present width, so the width must be set before
    // this is asked. Without a rectangle the width is zero.
    const float w = rt ? rt->Rect().width : 0.0f;
    return LayoutText(text_, {0, 0, s.wrap ? w : 1e9f, 1e9f}, s, false).height;
}

int Text::MainTexture() const { return FontLibrary::AtlasTexture(); }

LayoutSizes Text::GetLayoutSizes(int axis) {
    // Each call measures the text again, and only for the axis asked for.
    return {0, axis == 0 ? PreferredWidth() : PreferredHeight(), 0};
}

void Text::OnBeforeMesh(const UiRect& rect) { LayoutFor(rect); }

void Text::OnPopulateMesh(UiMesh& mesh) {
    const TextLayoutResult& l = Layout();
    // A copy, so the kept layout can fill the mesh again without a new layout.
    mesh = l.mesh;
}

}  // namespace engine
