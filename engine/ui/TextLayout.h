#pragma once
// Lays text out in a rectangle: colour markup, line breaks at spaces and between Chinese or
// Japanese characters, never before their closing punctuation (a word too long for a line is
// broken between characters), alignment, line spacing, truncation of lines that do not fit
// and the best-fit font size. The result is one quad per visible glyph in the rectangle's local
// space (y up), plus four thin quads for each placeholder box of a missing glyph.
#include <string>
#include <vector>

#include "engine/resources/Color.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class FontFace;

struct TextSettings {
    FontFace* font = nullptr;  // null: every character is a placeholder
    int fontSize = 14;
    float scale = 1;           // screen pixels per unit; glyphs are drawn at fontSize * scale
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines at the rectangle's width
    bool truncate = true;      // drop lines that do not fit the rectangle's height
    bool richText = true;
    Color color = Color::White();
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

struct TextLayoutResult {
    int fontSizeUsed = 0;
    int lineCount = 0;         // lines laid out, before truncation
    int visibleLines = 0;
    float width = 0;           // widest line
    float height = 0;          // all lines
    bool fits = true;          // at fontSizeUsed: within the rectangle, no word broken
    int placeholders = 0;      // missing glyphs drawn as boxes
    int glyphs = 0;            // glyph quads (placeholders not counted)
    UiMesh mesh;
};

// Lays `text` out in `rect` (local units). Only measures when `mesh` is not wanted.
TextLayoutResult LayoutText(const std::string& text, const UiRect& rect, const TextSettings& settings,
                            bool buildMesh = true);

// Decodes UTF-8; every invalid byte becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
