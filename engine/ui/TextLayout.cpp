/*
 * Turns label text into positioned quads. Characters expands the markup into one record per code
 * point, Advance fills in the widths for one pixel size, BreakLines cuts the records into lines,
 * and LayoutText drives these steps and then builds the mesh. The records are shared by all the
 * sizes tried and their widths are overwritten each time, so Advance must run before BreakLines
 * and the drawing must use the size measured last. Font metrics are in screen pixels; multiplying
 * by the inverse scale brings them into the rectangle's units.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/TextMarkup.h"

namespace engine {

// Each pass consumes at least one byte, so broken input cannot stall the loop. A lead byte without
// its continuation bytes keeps len at 1: it gives one U+FFFD and decoding resumes at the very next
// byte, so a letter after a cut-off sequence survives.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
            // An overlong form is refused: C0 80 would decode to 0, so the pair becomes one
            // U+FFFD.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            // For example, E3 81 82 gives 0x3000 | 0x40 | 0x02 = U+3042.
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
            // Surrogate halves (U+D800 to U+DFFF) are not characters and are refused along with
            // overlong forms.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

// The code point and colour are set once by Characters; the other fields depend on the pixel size
// and are rewritten by Advance for each size tried.
struct Char {
    char32_t cp;
    Color32 color;
    float advance = 0;  // units
    float kern = 0;     // units, against the previous character
    bool found = true;
    FontFace* face = nullptr;  // the label's font, or the fallback that has the character
};

// A half-open range [begin, end) of character indices. The width leaves out trailing spaces,
// though the range may still contain them.
struct Line {
    size_t begin, end;
    float width;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Chinese and Japanese put no spaces between words: a line may break between any two of their
// characters, except before closing punctuation and small kana, and after opening brackets.
bool IsCjk(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean text wraps at its spaces like Latin
    // text.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool NoBreakBefore(char32_t c) {
    // Consulted for breaks beside CJK characters; a break at a space, or the forced cut of an
    // overlong word, does not look at it.
    static constexpr std::u32string_view kClosing =
        U"、。，．！？：；）」』】〉》〕ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥・,.!?:;)]}\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F";
    return kClosing.find(c) != std::u32string_view::npos;
}

// These marks are also in kClosing, so a mark stays on its clause's line and the preferred break
// falls after it.
bool IsClauseEnd(char32_t c) { return c == U'、' || c == U'。' || c == U'，' || c == U'！' || c == U'？'; }

bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【〈《〔([{\uFF08";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Rounds to whole pixels, halves upwards: size 14 at scale 1.25 is 17.5 and becomes 18. The lower
// bound keeps a tiny scale from asking the font for size 0.
int PixelSize(int fontSize, float scale) {
    const long px = std::lround(static_cast<double>(fontSize) * scale);
    return static_cast<int>(std::clamp<long>(px, 1, FontLibrary::kMaxPixelSize));
}

std::vector<Char> Characters(const std::string& text, const TextSettings& s) {
    std::vector<Char> out;
    const Color32 base = ToColor32(s.color);
    auto add = [&](const std::string& part, Color32 col) {
        for (char32_t cp : DecodeUtf8(part)) {
            // Dropping the carriage return makes "\r\n" count as a single line break.
            if (cp == U'\r') continue;
            if (cp < 0x20 && cp != U'\n' && cp != U'\t') continue;  // other control characters show nothing
            out.push_back({cp, col});
        }
    };
    if (!s.richText) {
        add(text, base);
        return out;
    }
    const MarkupResult m = ParseColorMarkup(text);
    for (const TextSpan& span : m.spans) {
        Color c = s.color;
        // The span's alpha is multiplied by the label's, so fading the label fades its coloured
        // words too: 1.0 in a label at 0.5 gives 0.5.
        if (span.colored) c = {span.color.r, span.color.g, span.color.b, span.color.a * s.color.a};
        add(span.text, ToColor32(c));
    }
    return out;
}

// The lines of one trial size. brokeWord records that a line had to be cut where no break was
// allowed, which makes measure reject the size.
struct Measured {
    std::vector<Line> lines;
    bool brokeWord = false;
    float width = 0;
};

// Measures at px and stores the results in units. A character missing from the label's font is
// looked up in a fallback, and the face that has it is remembered so that drawing uses the same
// one.
void Advance(std::vector<Char>& chars, FontFace* font, int px, float scale) {
    const float inv = 1.0f / scale;
    float spaceAdvance = px * 0.3f;
    if (font) {
        const GlyphMetrics sp = font->Measure(U' ', px);
        if (sp.found) spaceAdvance = sp.advance;
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        Char& c = chars[i];
        if (c.cp == U'\n') {
            c.advance = 0;
            continue;
        }
        if (c.cp == U'\t') {
            // A tab is a fixed four spaces wide wherever it stands; there are no tab stops.
            c.advance = spaceAdvance * 4 * inv;
            continue;
        }
        GlyphMetrics g;
        FontFace* face = font;
        if (font) g = font->Measure(c.cp, px);
        if (font && !g.found) {
            if (FontFace* fallback = FontLibrary::FallbackFor(c.cp, font)) {
                g = fallback->Measure(c.cp, px);
                face = fallback;
            }
        }
        c.found = g.found;
        c.face = g.found ? face : nullptr;
        // A missing character still takes up room, 0.6 of the pixel size, so its placeholder box
        // does not overlap its neighbours.
        c.advance = (g.found ? g.advance : std::max(1.0f, px * 0.6f)) * inv;
        c.kern = 0;
        // Kerning pairs belong to one font, so neighbours taken from different faces get none.
        if (g.found && i > 0 && chars[i - 1].found && chars[i - 1].face == face && chars[i - 1].cp != U'\n')
            c.kern = face->Kerning(chars[i - 1].cp, c.cp, px) * inv;
    }
}

// Greedy line breaking: characters are added until one no longer fits, then the line ends at the
// latest remembered break. With 10-unit characters and maxWidth 50, "aaa bbb" reaches 60 at the
// second b, so "aaa" is pushed and w drops from 50 to 10 for the b carried over.
Measured BreakLines(const std::vector<Char>& chars, float maxWidth, bool wrap) {
    constexpr float eps = 0.01f;
    Measured m;
    auto trimmed = [&](size_t b, size_t e, float w) {
        while (e > b && IsSpace(chars[e - 1].cp)) {
            --e;
            w -= chars[e].advance + (e > b ? chars[e].kern : 0.0f);
        }
        return std::max(w, 0.0f);
    };
    auto push = [&](size_t b, size_t e, float w) {
        const float tw = trimmed(b, e, w);
        m.lines.push_back({b, e, tw});
        m.width = std::max(m.width, tw);
    };
    size_t start = 0;
    // The <= gives empty text and a trailing newline a line of their own: "a\n" yields two lines,
    // the second empty.
    while (start <= chars.size()) {
        size_t end = start;
        while (end < chars.size() && chars[end].cp != U'\n') ++end;
        size_t ls = start;
        float w = 0;
        long bp = -1;
        float beforeBp = 0;
        long softBp = -1;  // a break before this character, between CJK characters
        float beforeSoft = 0;
        long clauseBp = -1;  // the same, right after a comma or full stop: a nicer place to break
        float beforeClause = 0;
        for (size_t k = start; k < end; ++k) {
            const float a = chars[k].advance + (k > ls ? chars[k].kern : 0.0f);
            // A space is added without the width test, so it may hang past the edge; trimmed takes
            // it off the line's width when the line is pushed.
            if (IsSpace(chars[k].cp)) {
                bp = static_cast<long>(k);
                beforeBp = w;
                w += a;
                continue;
            }
            if (k > ls && !IsSpace(chars[k - 1].cp) && (IsCjk(chars[k].cp) || IsCjk(chars[k - 1].cp)) &&
                !NoBreakBefore(chars[k].cp) && !NoBreakAfter(chars[k - 1].cp)) {
                softBp = static_cast<long>(k);
                beforeSoft = w;
                if (IsClauseEnd(chars[k - 1].cp)) {
                    clauseBp = softBp;
                    beforeClause = w;
                }
            }
            // Requiring k > ls leaves at least one character on each line, even when the rectangle
            // is narrower than that character.
            if (wrap && k > ls && w + a > maxWidth + eps) {
                // A clause's end wins over the last possible break when it keeps the line well filled.
                if (clauseBp > static_cast<long>(ls) && clauseBp > bp && beforeClause >= 0.5f * maxWidth) {
                    // With maxWidth 100, a clause ending at 60 is taken over a later break at 90,
                    // but one ending at 40 is not.
                    softBp = clauseBp;
                    beforeSoft = beforeClause;
                }
                if (softBp > static_cast<long>(ls) && softBp > bp) {
                    const auto b = static_cast<size_t>(softBp);
                    push(ls, b, beforeSoft);
                    // Character b now starts a line, so its kerning goes too. When b is k, that
                    // kerning has not been added to w yet.
                    w -= beforeSoft + (b < k ? chars[b].kern : 0.0f);
                    ls = b;
                    softBp = bp = clauseBp = -1;
                    // What is carried over may still be too wide together with this character;
                    // then it is cut right here.
                    if (k > ls && w + a > maxWidth + eps) {
                        m.brokeWord = true;
                        push(ls, k, w);
                        ls = k;
                        w = 0;
                    }
                    w += k > ls ? a : chars[k].advance;
                    continue;
                }
                if (bp >= static_cast<long>(ls)) {
                    const auto b = static_cast<size_t>(bp);
                    push(ls, b, beforeBp);
                    w -= beforeBp + chars[b].advance + (b > ls ? chars[b].kern : 0.0f);
                    ls = b + 1;
                    bp = -1;
                }
                if (k > ls && w + a > maxWidth + eps) {
                    m.brokeWord = true;
                    push(ls, k, w);
                    ls = k;
                    w = 0;
                }
            }
            w += a;
        }
        push(ls, end, w);
        start = end + 1;
    }
    return m;
}

// The last line counts from ascender to descender instead of a full line height. The descender is
// negative below the baseline, so with line height 12, ascender 8 and descender -2, three lines
// take 24 + 10 = 34.
float BlockHeight(int lines, const FontMetrics& fm, float lineHeight, float inv) {
    if (lines <= 0) return 0;
    return static_cast<float>(lines - 1) * lineHeight + (fm.ascender - fm.descender) * inv;
}

void AddPlaceholder(UiMesh& mesh, float x, float baseline, float advance, float ascent, int px, float inv,
                    Color32 col) {
    // A hollow box: plainly "something is missing here", and never confused with a letter.
    const Vec2 uv = FontLibrary::WhiteUv();
    // Strokes are whole screen pixels and at least one: 1 at 14 px, 3 at 42 px. The 3 * t minimums
    // below keep the box hollow.
    const float t = std::max(1.0f, std::round(static_cast<float>(px) / 14.0f)) * inv;
    const float w = std::max(advance * 0.8f, 3 * t);
    const float x0 = x + (advance - w) * 0.5f, x1 = x0 + w;
    const float y0 = baseline, y1 = baseline + std::max(ascent * 0.85f, 3 * t);
    mesh.AddRect({x0, y0}, {x1, y0 + t}, col, uv, uv);
    mesh.AddRect({x0, y1 - t}, {x1, y1}, col, uv, uv);
    // The sides stop short of the top and bottom strokes, so a translucent colour is not drawn
    // twice at the corners.
    mesh.AddRect({x0, y0 + t}, {x0 + t, y1 - t}, col, uv, uv);
    mesh.AddRect({x1 - t, y0 + t}, {x1, y1 - t}, col, uv, uv);
}

}  // namespace

TextLayoutResult LayoutText(const std::string& text, const UiRect& rect, const TextSettings& in, bool buildMesh) {
    constexpr float eps = 0.01f;
    TextSettings s = in;
    // Written as a negated comparison so that NaN is caught as well as zero and negative scales.
    if (!(s.scale > 1e-4f) || !std::isfinite(s.scale)) s.scale = 1;
    if (!(s.lineSpacing >= 0) || !std::isfinite(s.lineSpacing)) s.lineSpacing = 1;
    const float inv = 1.0f / s.scale;
    TextLayoutResult r;
    std::vector<Char> chars = Characters(text, s);

    // Besides answering whether the size fits, this overwrites the widths in chars, so the last
    // call decides what the drawing below sees.
    auto measure = [&](int size, Measured& out, FontMetrics& fm, float& lineHeight) {
        const int px = PixelSize(size, s.scale);
        Advance(chars, s.font, px, s.scale);
        out = BreakLines(chars, rect.width, s.wrap);
        fm = s.font ? s.font->Metrics(px) : FontMetrics{px * 0.8f, -px * 0.2f, px * 1.2f};
        lineHeight = fm.lineHeight * inv * s.lineSpacing;
        const float h = BlockHeight(static_cast<int>(out.lines.size()), fm, lineHeight, inv);
        // The width is tested only without wrapping; with it, a word cut apart is what counts as
        // too wide.
        return !out.brokeWord && h <= rect.height + eps && (s.wrap || out.width <= rect.width + eps);
    };

    int size = std::max(0, s.fontSize);
    if (s.bestFit) {
        const int lo0 = std::clamp(s.minSize, 1, FontLibrary::kMaxPixelSize);
        const int hi0 = std::clamp(s.maxSize, lo0, FontLibrary::kMaxPixelSize);
        // The largest size that fits; the smallest allowed when none does.
        int lo = lo0, hi = hi0, best = lo0;
        Measured m;
        FontMetrics fm;
        float lh;
        // Binary search, relying on smaller sizes fitting whenever a larger one does. From 10 to
        // 40 it tries 25; if that fits it goes on to 33, otherwise to 17.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (measure(mid, m, fm, lh)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    r.fontSizeUsed = size;
    if (size <= 0 || chars.empty()) {
        r.fits = true;
        return r;
    }

    Measured m;
    FontMetrics fm;
    float lineHeight;
    // Needed even after best fit: the search may have ended on a size other than the one chosen.
    r.fits = measure(size, m, fm, lineHeight);
    const int px = PixelSize(size, s.scale);
    r.lineCount = static_cast<int>(m.lines.size());
    r.width = m.width;
    r.height = BlockHeight(r.lineCount, fm, lineHeight, inv);

    int visible = r.lineCount;
    if (s.truncate) {
        while (visible > 0 && BlockHeight(visible, fm, lineHeight, inv) > rect.height + eps) --visible;
    }
    r.visibleLines = visible;
    // A measuring call ends here, with the glyph and placeholder counts left at 0.
    if (!buildMesh || visible == 0) return r;

    const float blockH = BlockHeight(visible, fm, lineHeight, inv);
    const float across = AlignmentAcross(s.alignment), down = AlignmentDown(s.alignment);
    // down is the share of spare height left above the block: with 100 high, a block of 40 and
    // 0.5, the top sits 30 below the rectangle's top.
    const float top = rect.YMax() - (rect.height - blockH) * down;
    // Whole screen pixels keep glyph edges sharp.
    auto snap = [&](float v) { return std::round(v * s.scale) * inv; };
    float baseline = snap(top - fm.ascender * inv);
    // Draw every glyph first: the atlas may grow meanwhile, and texture coordinates follow its
    // final size.
    if (s.font)
        for (int li = 0; li < visible; ++li)
            for (size_t k = m.lines[static_cast<size_t>(li)].begin; k < m.lines[static_cast<size_t>(li)].end; ++k)
                if (chars[k].face && !IsSpace(chars[k].cp)) chars[k].face->Glyph(chars[k].cp, px);
    const Vec2 atlas = FontLibrary::AtlasSize();
    for (int li = 0; li < visible; ++li) {
        const Line& line = m.lines[static_cast<size_t>(li)];
        // Trailing spaces are not in line.width, so right-aligned text ends with its last visible
        // character at the edge.
        float x = snap(rect.x + (rect.width - line.width) * across);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Char& c = chars[k];
            if (k > line.begin) x += c.kern;
            if (IsSpace(c.cp)) {
                x += c.advance;
                continue;
            }
            if (!c.found || !c.face) {
                AddPlaceholder(r.mesh, x, baseline, c.advance, fm.ascender * inv, px, inv, c.color);
                ++r.placeholders;
                x += c.advance;
                continue;
            }
            const AtlasGlyph& g = c.face->Glyph(c.cp, px);
            if (!g.found) {
                AddPlaceholder(r.mesh, x, baseline, c.advance, fm.ascender * inv, px, inv, c.color);
                ++r.placeholders;
            } else if (g.drawn) {
                const float gx = x + static_cast<float>(g.bearingX) * inv;
                // bearingY reaches from the baseline up to the glyph's top, so subtracting the
                // height gives its bottom: 10 - 12 puts it 2 pixels below the baseline.
                const float gy = baseline + static_cast<float>(g.bearingY - g.height) * inv;
                const Vec2 uv0(static_cast<float>(g.atlasX) / atlas.x, static_cast<float>(g.atlasY) / atlas.y);
                const Vec2 uv1(static_cast<float>(g.atlasX + g.width) / atlas.x,
                               static_cast<float>(g.atlasY + g.height) / atlas.y);
                r.mesh.AddRect({gx, gy}, {gx + static_cast<float>(g.width) * inv, gy + static_cast<float>(g.height) * inv},
                               c.color, uv0, uv1);
                ++r.glyphs;
            }
            x += c.advance;
        }
        baseline -= lineHeight;
    }
    return r;
}

}  // namespace engine
