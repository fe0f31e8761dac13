#pragma once
// Fonts for text labels: system fonts found through fontconfig (DejaVu Sans by default) or font
// files, read with FreeType, their glyphs drawn on the CPU into one shared atlas texture at the
// exact pixel sizes asked for. A font name that cannot be found falls back to the default font
// with one warning for that name. A character the font lacks is drawn from a fallback font that
// has it (fontconfig's choice among the installed fonts, of the same weight); only a character no
// installed font has is reported missing, and the label draws a placeholder box for it. Faces
// are opened on first use and draw each glyph only when a label first shows it, so a large font
// (a CJK collection) costs little until its characters are needed.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/UiTypes.h"

namespace engine {

struct FontMetrics {
    float ascender = 0;    // pixels above the baseline
    float descender = 0;   // pixels below it (negative)
    float lineHeight = 0;  // baseline to baseline
};

struct GlyphMetrics {
    bool found = false;  // the font has this character
    float advance = 0;   // pixels
};

struct AtlasGlyph {
    bool found = false;   // the font has it (a found glyph may still have no pixels: a space)
    bool drawn = false;   // it has pixels in the atlas
    float advance = 0;
    int width = 0, height = 0;    // pixels of the bitmap
    int bearingX = 0, bearingY = 0;  // from the pen to the bitmap's left and top edges
    int atlasX = 0, atlasY = 0;      // lower-left pixel of the bitmap in the atlas
};

class FontFace {
public:
    struct Impl;  // FreeType's side, private to Font.cpp
    FontFace(std::unique_ptr<Impl> impl, std::string family, std::string file);
    ~FontFace();
    const std::string& Family() const { return family_; }
    const std::string& File() const { return file_; }

    FontMetrics Metrics(int pixelSize);
    bool Has(uint32_t codepoint) const;
    bool Bold() const;
    GlyphMetrics Measure(uint32_t codepoint, int pixelSize);
    // The glyph drawn into the atlas (drawn once per size, then cached).
    const AtlasGlyph& Glyph(uint32_t codepoint, int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize);

private:
    std::unique_ptr<Impl> impl_;
    std::string family_;
    std::string file_;
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    static constexpr int kMaxPixelSize = 512;

    // The face for a family name (a fontconfig pattern such as "DejaVu Sans:bold") or a font
    // file path; "" is the default font. An unknown name warns once, naming it and `requester`,
    // and gives the default font. Null only when not even the default font can be loaded.
    static FontFace* Resolve(const std::string& name, const std::string& requester);
    // A face other than `primary` that has `codepoint`, for characters `primary` lacks; null when
    // no installed font has it. Answers are kept, so each character is looked up once.
    static FontFace* FallbackFor(uint32_t codepoint, const FontFace* primary);

    // The atlas every label samples. Its pixel height grows as glyphs are added; each growth
    // bumps the generation, since texture coordinates change with it.
    static int AtlasTexture();
    static uint64_t AtlasGeneration();
    static Vec2 AtlasSize();
    // A pixel that is always opaque white: placeholders and underlines draw with it.
    static Vec2 WhiteUv();
};

}  // namespace engine
