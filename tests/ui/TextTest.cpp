/*
 * Follows text from markup to glyph quads: the colour tags are parsed into spans, a layout is made
 * for a rectangle and a set of TextSettings, and the resulting mesh and counts are checked. The
 * parser and LayoutText are mostly called directly, while labels with a Text component cover
 * resizing and missing fonts. Several tests read the mesh by position, relying on four vertices
 * per quad and on quads in text order. Widths are measured with the same font beforehand where a
 * case depends on them, so that few expectations are tied to one font's dimensions. The fallback
 * and CJK tests need suitable fonts to be installed.
 */
#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

namespace {

Color Hex(const char* h) {
    Color c;
    Color::FromHex(h, c);
    return c;
}

TEST(TextMarkupTest, ColourMarkupIsParsedOrShownAsItStands) {
    const Color red = Hex("#FF0000FF"), green = Hex("#00FF0080");
    struct Case {
        const char* text;
        bool wellFormed;
        std::vector<TextSpan> spans;
    };
    // A closing tag returns to the enclosing colour, so the c after the inner green span is red
    // again. A coloured element with nothing in it leaves no span, and tags other than color are
    // ordinary text. One fault anywhere makes the whole text a single uncoloured span, even if
    // part of it was well formed.
    const Case cases[] = {
        {"plain", true, {{"plain", false, {}}}},
        {"", true, {}},
        {"a<color=#FF0000FF>b</color>c", true, {{"a", false, {}}, {"b", true, red}, {"c", false, {}}}},
        {"<color=#ff0000>b</color>", true, {{"b", true, red}}},
        {"<color=red>b</color>", true, {{"b", true, red}}},
        {"<COLOR=#FF0000>b</Color>", true, {{"b", true, red}}},
        {"<color=#FF0000>a<color=#00FF0080>b</color>c</color>", true,
         {{"a", true, red}, {"b", true, green}, {"c", true, red}}},
        {"<color=#FF0000></color>x", true, {{"x", false, {}}}},
        {"1 < 2 > 0 <b>", true, {{"1 < 2 > 0 <b>", false, {}}}},
        // Not well formed: the whole text as it stands.
        {"<color=#FF0000>open", false, {{"<color=#FF0000>open", false, {}}}},
        {"close</color>", false, {{"close</color>", false, {}}}},
        {"<color=#FF0000>a</color></color>", false, {{"<color=#FF0000>a</color></color>", false, {}}}},
        {"<color=#GG0000>a</color>", false, {{"<color=#GG0000>a</color>", false, {}}}},
        {"<color=#FF00>a</color>", false, {{"<color=#FF00>a</color>", false, {}}}},
        {"<color=#FF0000FF00>a</color>", false, {{"<color=#FF0000FF00>a</color>", false, {}}}},
        {"<color=>a</color>", false, {{"<color=>a</color>", false, {}}}},
        {"<color=mauve>a</color>", false, {{"<color=mauve>a</color>", false, {}}}},
        {"<color=#FF0000 a</color>", false, {{"<color=#FF0000 a</color>", false, {}}}},
        {"a<color=#FF0000", false, {{"a<color=#FF0000", false, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MarkupResult r = ParseColorMarkup(c.text);
        EXPECT_EQ(r.wellFormed, c.wellFormed);
        // The loop below indexes both lists, so a different count ends the test here, together
        // with the cases that have not run yet.
        ASSERT_EQ(r.spans.size(), c.spans.size());
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(r.spans[i].text, c.spans[i].text);
            EXPECT_EQ(r.spans[i].colored, c.spans[i].colored);
            // A span without a colour has no meaningful colour value, so only coloured spans are
            // compared. The comparison is in 8 bits per channel, which keeps float rounding out of
            // it.
            if (c.spans[i].colored) {
                EXPECT_EQ(ToColor32(r.spans[i].color), ToColor32(c.spans[i].color));
            }
        }
    }
}

class TextTest : public UiTest {
public:
    static TextSettings Default(int size = 20) {
        TextSettings s;
        s.font = FontLibrary::Resolve("", "test");
        s.fontSize = size;
        return s;
    }
    // The colours of the glyph quads, in order.
    static std::vector<Color32> GlyphColors(const TextLayoutResult& r) {
        std::vector<Color32> out;
        // The first vertex stands for its quad. A placeholder box would add four entries, one for
        // each bar, so the callers use this on text whose characters the font has.
        for (size_t v = 0; v < r.mesh.Vertices().size(); v += 4) out.push_back(r.mesh.Vertices()[v].color);
        return out;
    }
};

TEST_F(TextTest, TheDefaultFontIsThere) {
    FontFace* f = FontLibrary::Resolve("", "test");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Family(), FontLibrary::kDefaultFamily);
    // found tells whether this face itself has the character, without any fallback. Later tests
    // use it to check their premises.
    EXPECT_TRUE(f->Measure(U'A', 20).found);
}

TEST_F(TextTest, MarkupColoursTheGlyphsAndBadMarkupShowsTheTags) {
    TextSettings s = Default();
    s.color = Color::White();
    // This is wide enough that nothing wraps, so the quads stand for the characters one to one.
    const UiRect wide{0, 0, 2000, 100};
    const TextLayoutResult good = LayoutText("a<color=#FF0000FF>bc</color>d", wide, s);
    const std::vector<Color32> colours = GlyphColors(good);
    // The tags draw nothing: only a, b, c and d give quads.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(colours[1], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(colours[2], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(colours[3], (Color32{255, 255, 255, 255}));

    // Unbalanced markup: every character of the text is drawn, '<' and '>' included.
    const std::string bad = "a<color=#FF0000FF>bc";
    const TextLayoutResult plain = LayoutText(bad, wide, s);
    // The text is plain ASCII, so its size in bytes is its number of characters: 1 + 17 for the
    // tag + 2 = 20.
    EXPECT_EQ(plain.glyphs, static_cast<int>(bad.size()));
    EXPECT_EQ(plain.placeholders, 0);
    for (Color32 c : GlyphColors(plain)) EXPECT_EQ(c, (Color32{255, 255, 255, 255}));

    // With rich text off, even good markup is shown as written.
    s.richText = false;
    // The opening tag has 11 characters, the x is 1 and the closing tag has 8, which makes 20.
    EXPECT_EQ(LayoutText("<color=red>x</color>", wide, s).glyphs, 20);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        UiRect rect;
        int min, max;
    };
    const Case cases[] = {
        {"Hello world", {0, 0, 300, 60}, 10, 80},
        {"Hello world", {0, 0, 100, 300}, 10, 80},  // wraps to two lines
        {"A rather longer message that has to wrap over several lines", {0, 0, 250, 120}, 6, 60},
        {"x", {0, 0, 1000, 1000}, 10, 40},          // everything fits: the maximum
        {"Unbreakablewordthatneverfits", {0, 0, 20, 20}, 8, 30},  // nothing fits: the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextSettings s = Default();
        s.bestFit = true;
        s.minSize = c.min;
        s.maxSize = c.max;
        // The calls that pass false as the last argument read only measurements from the result,
        // never the mesh.
        const TextLayoutResult r = LayoutText(c.text, c.rect, s, false);
        ASSERT_GE(r.fontSizeUsed, c.min);
        ASSERT_LE(r.fontSizeUsed, c.max);
        // The chosen size is laid out again as a fixed size, so the search is checked against the
        // ordinary layout and not against its own answer.
        TextSettings fixed = Default(r.fontSizeUsed);
        const bool fitsAtUsed = LayoutText(c.text, c.rect, fixed, false).fits;
        // At the minimum size the text may still not fit, as with the unbreakable word, so fitting
        // is demanded only above it.
        if (r.fontSizeUsed > c.min) {
            EXPECT_TRUE(fitsAtUsed);
        }
        // One size larger must fail, which shows that the search did not stop too early. At the
        // maximum there is no larger size it could have picked.
        if (r.fontSizeUsed < c.max) {
            fixed.fontSize = r.fontSizeUsed + 1;
            EXPECT_FALSE(LayoutText(c.text, c.rect, fixed, false).fits) << "size " << r.fontSizeUsed + 1 << " fits too";
        }
    }
}

TEST_F(TextTest, BestFitFollowsTheLabelsRectangle) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* o = Box(canvas, "label", 0, 0, 400, 20);
    auto* text = o->AddComponent<Text>();
    text->SetText("Warning: something rather long happened here");
    text->SetBestFit(true, 4, 30);
    Frames(1);
    // The label starts only 20 high, so this is the smallest size of the run and the baseline for
    // the comparison at the end.
    const int small = text->FontSizeUsed();
    int previous = small;
    for (int step = 0; step < 20; ++step) {
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetSizeDelta(rt->SizeDelta() + Vec2(0, 10));
        // No frame runs between the resize and this read, so the label has to notice by itself
        // that its rectangle has changed. The height grows from 20 to 220 over the loop.
        const int now = text->FontSizeUsed();
        // Ten more units of height need not be enough for the next size, so a step may leave the
        // size as it was but must not reduce it.
        EXPECT_GE(now, previous);
        previous = now;
    }
    // Without this check a size that never changed would pass the loop.
    EXPECT_GT(previous, small);
    EXPECT_LE(previous, 30);
}

TEST_F(TextTest, ACharacterTheFontLacksComesFromAnotherInstalledFont) {
    FontFace* f = FontLibrary::Resolve("", "test");
    // If the default font had this character, no fallback would be used and the rest of the test
    // would prove nothing.
    ASSERT_FALSE(f->Measure(U'\u4E2D', 20).found) << "the test needs a character the default font lacks";
    FontFace* fallback = FontLibrary::FallbackFor(U'\u4E2D', f);
    ASSERT_NE(fallback, nullptr) << "no installed font draws \u4E2D (scripts/install-deps installs one)";
    EXPECT_NE(fallback, f);
    const TextLayoutResult r = LayoutText("A\u4E2DB", {0, 0, 500, 100}, Default());
    EXPECT_EQ(r.glyphs, 3);
    EXPECT_EQ(r.placeholders, 0);
    // The fallback's glyph sits between the two letters, on their baseline.
    const auto& v = r.mesh.Vertices();
    // Three quads of four vertices: A begins at 0, the fallback's glyph at 4 and B at 8. The
    // indexes below depend on this.
    ASSERT_EQ(v.size(), 12u);
    // Vertex 2 is on the right edge of A. The slack of 1 allows the next glyph to reach slightly
    // into it.
    EXPECT_GT(v[4].position.x, v[2].position.x - 1);
    EXPECT_LT(v[4].position.x, v[8].position.x);
    // A bold label gets a bold fallback when there is one.
    FontFace* bold = FontLibrary::Resolve("DejaVu Sans:bold", "test");
    ASSERT_TRUE(bold->Bold());
    FontFace* boldFallback = FontLibrary::FallbackFor(U'\u4E2D', bold);
    ASSERT_NE(boldFallback, nullptr);
    EXPECT_TRUE(boldFallback->Bold()) << boldFallback->File();
}

TEST_F(TextTest, ACharacterNoFontHasDrawsAPlaceholderBox) {
    // U+0378 is unassigned: no font draws it.
    const TextLayoutResult r = LayoutText("A\u0378B", {0, 0, 500, 100}, Default());
    EXPECT_EQ(r.glyphs, 2);
    EXPECT_EQ(r.placeholders, 1);
    // This makes 24 vertices. The box's bars are ordinary quads in the mesh, though the layout
    // counts them as one placeholder and not as glyphs.
    EXPECT_EQ(r.mesh.VertexCount(), 4 * (2 + 4));  // two glyphs, a box of four bars
    // The box sits between the two letters.
    const auto& v = r.mesh.Vertices();
    // The first bar of the box follows the quad of A, so it starts at vertex 4. The quad of B is
    // the last one, so it is found from the end, whatever number of bars the box has.
    const float aRight = v[2].position.x, boxLeft = v[4].position.x, bLeft = v[v.size() - 4].position.x;
    EXPECT_GT(boxLeft, aRight - 1);
    EXPECT_LT(boxLeft, bLeft);

    // Broken UTF-8 never takes the text down: each of the four bad bytes is one replacement
    // character beside "x", "(" and "y".
    const TextLayoutResult broken = LayoutText(std::string("x\xC3\x28\xFF\xF0\x9Fy"), {0, 0, 500, 100}, Default());
    // The sum is checked because a replacement character counts as a glyph if some font draws it
    // and as a placeholder if none does. The byte C3 announces a continuation that 28 is not, so
    // only C3 is replaced and the "(" is kept.
    EXPECT_EQ(broken.glyphs + broken.placeholders, 3 + 4);
}

TEST_F(TextTest, AMissingFontFallsBackToTheDefaultWithOneWarning) {
    SceneObject* canvas = MakeCanvas();
    Text* labels[2];
    // Both labels ask for the same missing family, so a warning given once per label would be
    // counted twice.
    for (Text*& t : labels) {
        t = Box(canvas, "label", 0, 0, 500, 100)->AddComponent<Text>();
        t->SetFont("Nonexistent Family For The Fallback Test");
        t->SetText("Fallback");
    }
    UiDrawList list;
    // Frames, draw list builds and changes of text each give the labels a new occasion to look up
    // their font, and none of them may repeat the warning.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        BuildUiDrawList(list);
        labels[i % 2]->SetText(i % 2 ? "again" : "once more");
    }
    EXPECT_EQ(log.CountContaining(LogType::Warning, "Nonexistent Family For The Fallback Test"), 1);
    // The warning also has to name the family that is used instead.
    EXPECT_EQ(log.CountContaining(LogType::Warning, FontLibrary::kDefaultFamily), 1);
    EXPECT_GT(labels[0]->Layout().glyphs, 0);
    EXPECT_EQ(labels[0]->Layout().placeholders, 0);

    // A font file that is not there warns the same way, once.
    labels[1]->SetFont("fonts/none-such.ttf");
    Frames(1);
    BuildUiDrawList(list);
    // The new text makes the label lay itself out again with the file still missing, which must
    // not warn a second time.
    labels[1]->SetText("still drawn");
    BuildUiDrawList(list);
    EXPECT_EQ(log.CountContaining(LogType::Warning, "fonts/none-such.ttf"), 1);
    EXPECT_GT(labels[1]->Layout().glyphs, 0);
}

TEST_F(TextTest, ChineseAndJapaneseBreakBetweenCharactersButNeverBeforeClosingPunctuation) {
    TextSettings s = Default(20);
    s.font = FontLibrary::Resolve("Noto Sans CJK JP", "test");
    ASSERT_NE(s.font->Family().find("CJK"), std::string::npos) << "scripts/install-deps installs Noto Sans CJK";
    // The advance of one kana is the unit for the widths below, since the kana and the full-width
    // punctuation take the same room.
    const float em = s.font->Measure(U'\u3042', 20).advance;
    // Glyphs on the first line: quads run left to right and start again at the next line.
    auto firstLine = [](const TextLayoutResult& r) {
        const auto& v = r.mesh.Vertices();
        // The first quad is counted without a test, and each further one as long as its x is
        // larger than that of the quad before. At a new line x falls back, which ends the count.
        size_t n = 1;
        while (4 * n < v.size() && v[4 * n].position.x > v[4 * (n - 1)].position.x) ++n;
        return n;
    };
    struct Case {
        const char* text;
        int lines;
        size_t onFirstLine;
    };
    const Case cases[] = {
        {"あいうえおかきくけこ", 2, 5},  // five fit a line, and the break falls between two kana
        {"あいうえお。", 2, 4},          // "。" may not start a line: "お" goes down with it
        {"あいうえ（お", 2, 4},          // "（" stays with what it opens
        {"あいう。えおかき", 2, 4},      // a full stop near the line's end is the better place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Five and a half units hold five characters with half a unit to spare, so small rounding
        // differences cannot change the count. The height of 1000 leaves the line breaks as the
        // only thing that could make fits false.
        const TextLayoutResult r = LayoutText(c.text, {0, 0, 5.5f * em, 1000}, s);
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_TRUE(r.fits) << "a break between CJK characters breaks no word";
        EXPECT_EQ(firstLine(r), c.onFirstLine);
    }
    // Latin letters then Japanese: the line breaks between the two, not inside the Latin word.
    const float latin = LayoutText("abcdefghi", {0, 0, 1e6f, 1e6f}, s, false).width;
    // The room left after the Latin word is half a kana, so the word fits but the kana does not.
    // All nine letters must therefore stay on the first line.
    const TextLayoutResult mixed = LayoutText("abcdefghiあ", {0, 0, latin + 0.5f * em, 1000}, s);
    EXPECT_EQ(mixed.lineCount, 2);
    EXPECT_TRUE(mixed.fits);
    EXPECT_EQ(firstLine(mixed), 9u);
}

TEST_F(TextTest, LinesWrapAlignAndTruncate) {
    TextSettings s = Default(20);
    // The word is measured in a practically unlimited rectangle, so the case widths are multiples
    // of its real width in this font.
    const float wordWidth = LayoutText("wordy", {0, 0, 1e6f, 1e6f}, s, false).width;
    const FontMetrics fm = s.font->Metrics(20);
    const float oneLine = fm.ascender - fm.descender;
    struct Case {
        const char* name;
        std::string text;
        UiRect rect;
        TextAnchor align;
        bool truncate;
        int lines, visible;
    };
    // lines counts every line the text breaks into, visible only those that are kept. A height of
    // oneLine + 1 has room for one line and not for two: with truncation three lines leave one
    // visible, without it all three stay. At 1.2 word widths a line holds one "wordy" but not two,
    // so the long word breaks into three.
    const Case cases[] = {
        {"one line", "wordy wordy", {0, 0, 3 * wordWidth, 200}, TextAnchor::UpperLeft, true, 1, 1},
        {"wrapped at the space", "wordy wordy", {0, 0, 1.5f * wordWidth, 200}, TextAnchor::UpperLeft, true, 2, 2},
        {"a newline", "wordy\nwordy\nwordy", {0, 0, 1000, 1000}, TextAnchor::UpperLeft, true, 3, 3},
        {"a word broken between letters", "wordywordywordy", {0, 0, 1.2f * wordWidth, 1000}, TextAnchor::UpperLeft,
         true, 3, 3},
        {"only the lines that fit", "wordy\nwordy\nwordy", {0, 0, 1000, oneLine + 1}, TextAnchor::UpperLeft, true, 3, 1},
        {"overflowing downwards", "wordy\nwordy\nwordy", {0, 0, 1000, oneLine + 1}, TextAnchor::UpperLeft, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings t = s;
        t.alignment = c.align;
        t.truncate = c.truncate;
        const TextLayoutResult r = LayoutText(c.text, c.rect, t);
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_EQ(r.visibleLines, c.visible);
    }

    // Alignment moves the block within the rectangle.
    struct AlignCase {
        TextAnchor align;
        float left, top;  // expected fractions of the free space to the left and above
    };
    const AlignCase aligns[] = {{TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                {TextAnchor::LowerRight, 1, 1},    {TextAnchor::UpperRight, 1, 0},
                                {TextAnchor::LowerLeft, 0, 1}};
    const UiRect box{0, 0, 400, 300};
    TextSettings left = s;
    // The shifts below are measured against this layout. The UpperLeft row expects a shift of zero
    // and so confirms that the reference itself is at the upper left.
    const TextLayoutResult ref = LayoutText("wordy", box, left);
    auto bounds = [](const TextLayoutResult& r) {
        // The bounds start inside out, so the first vertex replaces both of them.
        Vec2 lo(1e9f), hi(-1e9f);
        for (auto& v : r.mesh.Vertices()) {
            lo = glm::min(lo, Vec2(v.position));
            hi = glm::max(hi, Vec2(v.position));
        }
        return std::pair{lo, hi};
    };
    const auto [refLo, refHi] = bounds(ref);
    // The free space comes from the layout's own width and height, not from the glyph bounds. Only
    // shifts between two layouts of the same word are compared, so the blank margins around its
    // glyphs cancel out.
    const float freeX = box.width - ref.width, freeY = box.height - ref.height;
    for (const AlignCase& a : aligns) {
        SCOPED_TRACE(static_cast<int>(a.align));
        TextSettings t = s;
        t.alignment = a.align;
        const auto [lo, hi] = bounds(LayoutText("wordy", box, t));
        EXPECT_NEAR(lo.x - refLo.x, freeX * a.left, 1.01f);
        // y points up, so a block moved down has a lower top and the reference comes first in the
        // subtraction. The tolerance of just over 1 allows for positions rounded to whole units.
        EXPECT_NEAR(refHi.y - hi.y, freeY * a.top, 1.01f);
    }
}

}  // namespace
