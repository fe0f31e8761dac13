/*
 * Finds and opens fonts through FreeType, measures their characters and draws them into one atlas
 * texture shared by every face. FontLibrary turns a name into a FontFace and caches the answer;
 * the face then caches its results by character and pixel size, with Measure giving the advance
 * alone and Glyph also taking atlas room. Faces, name lookups and the atlas live in one Library
 * object built at first use. When the atlas grows, its generation moves on, because texture
 * coordinates worked out for the old height no longer fit. Nothing is locked, so calls must not
 * overlap.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/ui/FontSources.h"
#include "engine/ui/UiTexture.h"

namespace engine {

struct FontFace::Impl {
    std::string bytes;  // the font file; FreeType reads from it for as long as the face lives
    FT_Face face = nullptr;
    int currentSize = 0;
    std::map<uint64_t, GlyphMetrics> measured;
    std::map<uint64_t, AtlasGlyph> drawn;
    std::map<int, FontMetrics> metrics;

    // The size is a state of the FreeType face, so it must be set before each load or size query;
    // remembering it makes repeats free. After a failure currentSize still names the last size
    // that was set.
    bool SetSize(int px) {
        if (px == currentSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentSize = px;
        return true;
    }
};

namespace {

constexpr int kAtlasWidth = 1024;
// A level's labels fill about 20 rows; the atlas starts small and doubles as glyphs come, so
// that it holds what is shown rather than room for a language it may never need.
constexpr int kAtlasStartHeight = 32;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kGap = 1;  // empty pixels between glyphs so that filtering never bleeds

// The size takes the low 16 bits and must lie in 0 to 65535, or it would run into the character's
// bits. Character 65 at 24 pixels gives 65 * 65536 + 24 = 4259864.
uint64_t Key(uint32_t cp, int px) { return (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px); }

// One shared atlas, packed in shelves from the bottom; it grows upwards by doubling, which keeps
// every glyph's pixels where they are.
struct Atlas {
    int texture = 0;
    int height = 0;
    // 0 before the texture exists, 1 once it does, and one more for each doubling. A glyph's
    // pixels stay put but its coordinates shrink: row 16 is at 0.5 in a height of 32 and at 0.25
    // in 64.
    uint64_t generation = 0;
    int shelfY = 0, shelfX = 0, shelfH = 0;
    bool fullWarned = false;

    void Ensure() {
        if (texture) return;
        UiImage img;
        img.width = kAtlasWidth;
        img.height = kAtlasStartHeight;
        img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
        // A 4x4 white block at the origin for placeholder boxes.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) std::memset(&img.rgba[(static_cast<size_t>(y) * kAtlasWidth + x) * 4], 255, 4);
        height = img.height;
        texture = UiTextures::Create(std::move(img), "glyph atlas");
        // The first shelf starts to the right of the white block, so no glyph overwrites it.
        shelfX = 4 + kGap;
        shelfH = 4;
        generation = 1;
    }

    // Reserves w x h pixels; false when the atlas is at its largest and full.
    bool Place(int w, int h, int& outX, int& outY) {
        Ensure();
        if (w + 2 * kGap > kAtlasWidth) return false;
        // Starts a new shelf above the tallest glyph of this one. With shelfX at 1000, a glyph 30
        // wide would need 1031 pixels of 1024 and moves up.
        if (shelfX + w + kGap > kAtlasWidth) {
            shelfY += shelfH + kGap;
            shelfX = kGap;
            shelfH = 0;
        }
        // One glyph may need several doublings: on the first shelf, a height of 100 needs 101 rows
        // and takes the atlas from 32 through 64 to 128.
        while (shelfY + h + kGap > height) {
            if (height >= kAtlasMaxHeight) {
                if (!fullWarned) {
                    fullWarned = true;
                    log::Warning("glyph atlas is full (" + std::to_string(kAtlasWidth) + "x" +
                                 std::to_string(kAtlasMaxHeight) + "); further glyphs draw as placeholders");
                }
                return false;
            }
            UiImage* img = UiTextures::Edit(texture);
            if (!img) return false;
            height *= 2;
            img->height = height;
            // Rows are only added at the end of the array and the width is fixed, so every
            // existing pixel keeps its offset.
            img->rgba.resize(static_cast<size_t>(kAtlasWidth) * height * 4, 0);
            ++generation;
        }
        outX = shelfX;
        outY = shelfY;
        shelfX += w + kGap;
        shelfH = std::max(shelfH, h);
        return true;
    }
};

// faces owns every FontFace and drops none before the destructor, which is why the other members,
// and callers, can hold plain pointers. The null results in byName and fallbackFor are answers as
// well and stop repeated searches.
struct Library {
    FT_Library ft = nullptr;
    bool ftFailed = false;
    std::map<std::string, std::unique_ptr<FontFace>> faces;  // by file and index
    std::map<std::string, FontFace*> byName;
    FontFace* defaultFace = nullptr;
    bool defaultTried = false;
    std::map<uint64_t, FontFace*> fallbackFor;  // by character and weight
    std::vector<FontFace*> fallbacks;            // faces opened as fallbacks, in order of first use
    Atlas atlas;

    ~Library() {
        faces.clear();  // faces go before the library that owns their memory
        if (ft) FT_Done_FreeType(ft);
    }

    bool Init() {
        if (ft) return true;
        if (ftFailed) return false;
        if (FT_Init_FreeType(&ft) != 0) {
            ftFailed = true;
            ft = nullptr;
            log::Error("FreeType could not start: text labels draw placeholders only");
            return false;
        }
        return true;
    }

    // Needs a successful Init first. Names that lead to the same file and index share one face;
    // the index tells apart the fonts of a collection file.
    FontFace* Open(const std::string& file, int index, const std::string& family) {
        const std::string key = file + "#" + std::to_string(index);
        if (auto it = faces.find(key); it != faces.end()) return it->second.get();
        auto impl = std::make_unique<FontFace::Impl>();
        std::string error;
        if (!ReadFile(file, FilePurpose::Font, impl->bytes, error)) {
            log::Warning(error);
            return nullptr;
        }
        FT_Face face = nullptr;
        // FreeType does not copy the bytes. They sit inside the heap-allocated Impl, so handing
        // its unique_ptr on to the FontFace leaves their address unchanged.
        if (FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(impl->bytes.data()),
                               static_cast<FT_Long>(impl->bytes.size()), index, &face) != 0 ||
            !face)
            return nullptr;
        // Labels ask for arbitrary pixel sizes, which fonts made only of fixed bitmaps cannot
        // give. No FontFace owns the face yet, so it is released by hand.
        if (!(face->face_flags & FT_FACE_FLAG_SCALABLE)) {
            FT_Done_Face(face);
            return nullptr;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        impl->face = face;
        auto f = std::make_unique<FontFace>(std::move(impl),
                                            family.empty() && face->family_name ? face->family_name : family, file);
        FontFace* raw = f.get();
        faces.emplace(key, std::move(f));
        return raw;
    }

    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    // The system always answers with some font; only a font of a requested family counts.
    FontFace* Match(const std::string& pattern, bool requireFamily) {
        const auto file = font_sources::Match(pattern, requireFamily);
        return file ? Open(file->path, file->index, file->family) : nullptr;
    }

    // "fonts/Main" counts by its slash and "Main.TTF" by its ending in any case; a bare ".ttf"
    // does not, as something must stand before the ending.
    static bool LooksLikeFile(const std::string& name) {
        if (name.find('/') != std::string::npos) return true;
        const std::string l = Lower(name);
        for (const char* ext : {".ttf", ".otf", ".ttc", ".pfb"})
            if (l.size() > std::strlen(ext) && l.compare(l.size() - std::strlen(ext), std::string::npos, ext) == 0)
                return true;
        return false;
    }

    FontFace* OpenFile(const std::string& name) {
        std::filesystem::path p(name);
        std::error_code ec;
        // A relative path is tried from the working directory first, then under the content
        // directory. Passing ec makes a failed check read as not found instead of throwing.
        if (p.is_relative() && !std::filesystem::exists(p, ec)) p = std::filesystem::path(TETHER_CONTENT_DIR) / p;
        return std::filesystem::exists(p, ec) ? Open(p.string(), 0, "") : nullptr;
    }

    FontFace* Default() {
        if (defaultTried) return defaultFace;
        defaultTried = true;
        defaultFace = Match(FontLibrary::kDefaultFamily, true);
        if (!defaultFace) {
            defaultFace = Match("sans-serif", false);
            if (defaultFace)
                log::Warning(std::string("default font ") + FontLibrary::kDefaultFamily + " was not found; using " +
                             defaultFace->Family());
            else
                log::Error("no usable font was found: text labels draw placeholders only");
        }
        return defaultFace;
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// Asks the system for the fonts that cover `cp`, best match first, and opens the first one whose
// face really has it.
FontFace* FindFallback(Library& lib, uint32_t cp, bool bold, const FontFace* primary) {
    // Faces already opened as fallbacks are tried first, which spares a query to the system.
    for (FontFace* f : lib.fallbacks)
        if (f != primary && f->Bold() == bold && f->Has(cp)) return f;
    FontFace* found = nullptr;
    for (const font_sources::FontFile& file : font_sources::Covering(cp, bold)) {
        FontFace* face = lib.Open(file.path, file.index, file.family);
        if (face && face != primary && face->Has(cp)) {
            found = face;
            break;
        }
    }
    // The search above skips faces of the other weight, but the system's list may still lead to
    // one of them, so the found face can already be listed.
    if (found && std::find(lib.fallbacks.begin(), lib.fallbacks.end(), found) == lib.fallbacks.end())
        lib.fallbacks.push_back(found);
    return found;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string family, std::string file)
    : impl_(std::move(impl)), family_(std::move(family)), file_(std::move(file)) {}

// Runs before impl_ is destroyed, so the font bytes still exist while FreeType closes the face.
FontFace::~FontFace() {
    if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

bool FontFace::Has(uint32_t cp) const { return FT_Get_Char_Index(impl_->face, cp) != 0; }

bool FontFace::Bold() const { return (impl_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

// FreeType counts in 1/64 pixel, so 1216 becomes 19. If the size cannot be set, proportions stand
// in: 20 pixels give an ascender of 16, a descender of -4 and a line height of 24. Either result
// is cached.
FontMetrics FontFace::Metrics(int px) {
    auto& m = impl_->metrics;
    if (auto it = m.find(px); it != m.end()) return it->second;
    FontMetrics fm;
    if (impl_->SetSize(px)) {
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        fm.ascender = static_cast<float>(sm.ascender) / 64.0f;
        fm.descender = static_cast<float>(sm.descender) / 64.0f;
        fm.lineHeight = static_cast<float>(sm.height) / 64.0f;
    } else {
        fm = {static_cast<float>(px) * 0.8f, -static_cast<float>(px) * 0.2f, static_cast<float>(px) * 1.2f};
    }
    m[px] = fm;
    return fm;
}

GlyphMetrics FontFace::Measure(uint32_t cp, int px) {
    const uint64_t key = Key(cp, px);
    // Drawn glyphs answer before the measured cache: Glyph may have marked a character as not
    // found for lack of room after it was measured as found, and layout should follow what is
    // drawn.
    if (auto it = impl_->drawn.find(key); it != impl_->drawn.end()) return {it->second.found, it->second.advance};
    auto& cache = impl_->measured;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    GlyphMetrics g;
    const FT_UInt index = FT_Get_Char_Index(impl_->face, cp);
    if (index != 0 && impl_->SetSize(px) && FT_Load_Glyph(impl_->face, index, FT_LOAD_DEFAULT) == 0) {
        g.found = true;
        g.advance = static_cast<float>(impl_->face->glyph->advance.x) / 64.0f;
    }
    cache[key] = g;
    return g;
}

// The reference stays valid as long as the face, because map entries do not move and none is
// erased here. Failures are cached too, so a glyph refused by the atlas is not tried again.
const AtlasGlyph& FontFace::Glyph(uint32_t cp, int px) {
    const uint64_t key = Key(cp, px);
    auto& cache = impl_->drawn;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    AtlasGlyph g;
    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index != 0 && impl_->SetSize(px) && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.found = true;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        Atlas& atlas = Lib().atlas;
        // A blank glyph such as a space has no pixels: it skips both branches and stays found,
        // with its advance but with drawn left false.
        if (g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY &&
            atlas.Place(g.width, g.height, g.atlasX, g.atlasY)) {
            // Fetched only after Place, which may have resized the pixel array.
            if (UiImage* img = UiTextures::Edit(atlas.texture)) {
                // FreeType's rows run top-down; the atlas keeps the bottom row first.
                for (int r = 0; r < g.height; ++r) {
                    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                    // For a glyph 10 high at atlasY 5, source row 0 goes to row 14 and source row
                    // 9 to row 5.
                    const int y = g.atlasY + g.height - 1 - r;
                    uint8_t* dst = &img->rgba[(static_cast<size_t>(y) * kAtlasWidth + g.atlasX) * 4];
                    for (int x = 0; x < g.width; ++x) {
                        // White with the coverage in alpha leaves the text colour to whoever draws
                        // the glyph.
                        dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                        dst[x * 4 + 3] = src[x];
                    }
                }
                g.drawn = true;
            }
        } else if (g.width > 0 && g.height > 0) {
            g.found = false;  // no room (or an unusual bitmap): show it as missing rather than blank
        }
    }
    return cache.emplace(key, g).first->second;
}

// The pair is ordered, and the result is an addition to the advance between the two: -64 units
// give -1 pixel. A missing glyph or a failure gives 0.
float FontFace::Kerning(uint32_t left, uint32_t right, int px) {
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face) || !impl_->SetSize(px)) return 0;
    FT_Vector k{0, 0};
    const FT_UInt a = FT_Get_Char_Index(face, left), b = FT_Get_Char_Index(face, right);
    if (!a || !b || FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return static_cast<float>(k.x) / 64.0f;
}

// Each name is searched once, so the warning about a missing font appears once and names the first
// requester. An empty name means the default font and gives no warning.
FontFace* FontLibrary::Resolve(const std::string& name, const std::string& requester) {
    Library& lib = Lib();
    if (auto it = lib.byName.find(name); it != lib.byName.end()) return it->second;
    if (!lib.Init()) return lib.byName[name] = nullptr;
    FontFace* face = nullptr;
    if (name.empty()) {
        face = lib.Default();
    } else {
        face = Library::LooksLikeFile(name) ? lib.OpenFile(name) : lib.Match(name, true);
        if (!face) {
            face = lib.Default();
            log::Warning(requester + ": font \"" + name + "\" was not found; using " +
                         (face ? face->Family() : std::string("no font")) + " instead");
        }
    }
    lib.byName[name] = face;
    return face;
}

FontFace* FontLibrary::FallbackFor(uint32_t cp, const FontFace* primary) {
    Library& lib = Lib();
    if (!lib.Init()) return nullptr;
    const bool bold = primary && primary->Bold();
    // The lowest bit holds the weight: character 65 gives 130 for regular and 131 for bold.
    const uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    if (auto it = lib.fallbackFor.find(key); it != lib.fallbackFor.end()) return it->second;
    FontFace* face = FindFallback(lib, cp, bold, primary);
    // A bold label would rather show a regular glyph than a box.
    if (!face && bold) face = FindFallback(lib, cp, false, primary);
    lib.fallbackFor[key] = face;
    return face;
}

int FontLibrary::AtlasTexture() {
    Lib().atlas.Ensure();
    return Lib().atlas.texture;
}

uint64_t FontLibrary::AtlasGeneration() {
    Lib().atlas.Ensure();
    return Lib().atlas.generation;
}

Vec2 FontLibrary::AtlasSize() {
    Lib().atlas.Ensure();
    return {static_cast<float>(kAtlasWidth), static_cast<float>(Lib().atlas.height)};
}

// The middle of the 4x4 white block, where filtering reads white texels only. The v value starts
// at 2 / 32 = 0.0625 and halves with each doubling, so it must be asked for again when the
// generation changes.
Vec2 FontLibrary::WhiteUv() {
    const Vec2 size = AtlasSize();
    return {2.0f / size.x, 2.0f / size.y};
}

}  // namespace engine
