#pragma once
// A text label: its string (with colour markup), font, size or best-fit size range, alignment
// and overflow rules, drawn from the shared glyph atlas. See engine/ui/TextLayout.h for the
// layout and engine/ui/Font.h for fonts and fallbacks.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class FontFace;

class Text : public ComponentT<Text, Graphic> {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& t);
    // A family name or font file; "" is the default font.
    const std::string& Font() const { return font_; }
    void SetFont(const std::string& name);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    bool RichText() const { return richText_; }
    void SetRichText(bool v);
    bool BestFit() const { return bestFit_; }
    // The size is then the largest in [minSize, maxSize] at which the text fits.
    void SetBestFit(bool on, int minSize, int maxSize);
    int BestFitMinSize() const { return minSize_; }
    int BestFitMaxSize() const { return maxSize_; }
    HorizontalOverflow GetHorizontalOverflow() const { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalOverflow v);
    VerticalOverflow GetVerticalOverflow() const { return vOverflow_; }
    void SetVerticalOverflow(VerticalOverflow v);

    // The size the label draws at now (the best-fit result when best fit is on).
    int FontSizeUsed();
    // The laid-out text for the current rectangle.
    const TextLayoutResult& Layout();
    // The width the text needs on one line, and the height it needs at the current width.
    float PreferredWidth();
    float PreferredHeight();

    int MainTexture() const override;
    LayoutSizes GetLayoutSizes(int axis) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;
    void OnBeforeMesh(const UiRect& rect) override;

private:
    void Changed();
    const TextLayoutResult& LayoutFor(const UiRect& rect);
    TextSettings Settings();
    float CanvasScale() const;

    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1;
    bool richText_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    HorizontalOverflow hOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow vOverflow_ = VerticalOverflow::Truncate;

    // The layout is kept until something it depends on changes.
    bool layoutValid_ = false;
    TextLayoutResult layout_;
    Vec2 layoutSize_{-1, -1};
    float layoutScale_ = 0;
    uint64_t layoutAtlas_ = 0;
    Color layoutColor_;
};

}  // namespace engine
