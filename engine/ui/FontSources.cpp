/*
 * Turns a font name or a character into font file paths and face indexes. Two implementations of
 * the same pair of functions are chosen at compile time: a fixed table of packaged files under
 * Emscripten, and fontconfig queries elsewhere. A name gives at most one file; a character gives
 * an ordered list of candidates. No face is opened here. Results are copied into strings, so they
 * outlive the fontconfig objects they came from.
 */
#include "engine/ui/FontSources.h"

#include <algorithm>
#include <cctype>

#ifdef __EMSCRIPTEN__
#include <array>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace engine::font_sources {

namespace {
std::string Lower(std::string s) {
    // The unsigned char cast matters: std::tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

#ifdef __EMSCRIPTEN__

// A page has no installed fonts to ask: the game packages its own (see scripts/build-web), and
// a name picks among them by family and weight.
namespace {
struct Packaged {
    const char* family;
    bool bold;
    const char* path;
};
// Order counts: both lookups walk the table from the top, so among equally good entries the
// earliest existing file comes first.
constexpr std::array<Packaged, 6> kPackaged = {{
    {"DejaVu Sans", true, "/fonts/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans", false, "/fonts/DejaVuSans.ttf"},
    // Each holds only its language's CJK characters (cmake/Web.cmake); the Japanese face, first,
    // is the one other texts fall back to, as fontconfig's first choice on the desktop.
    {"Noto Sans CJK JP", true, "/fonts/NotoSansCJKjp-Bold.otf"},
    {"Noto Sans CJK KR", true, "/fonts/NotoSansCJKkr-Bold.otf"},
    {"Noto Sans CJK SC", true, "/fonts/NotoSansCJKsc-Bold.otf"},
    {"Noto Sans CJK TC", true, "/fonts/NotoSansCJKtc-Bold.otf"},
}};

bool Exists(const char* path) {
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}
}  // namespace

std::optional<FontFile> Match(const std::string& pattern, bool requireFamily) {
    const std::string name = Lower(pattern);
    // "DejaVu Sans:bold" gives the family "dejavu sans", and "bold" is searched for from the colon
    // on, so a family name containing that word does not select the weight. Without a colon the
    // whole name is the family and the weight is regular.
    const std::string family = name.substr(0, name.find(':'));
    const bool bold = name.find("bold", family.size()) != std::string::npos;
    // The same family and weight first, then the family in another weight, then (when any font
    // will do) whatever is packaged.
    for (int pass = 0; pass < 3; ++pass)
        for (const Packaged& p : kPackaged) {
            const bool sameFamily = Lower(p.family) == family;
            if (pass == 0 && !(sameFamily && p.bold == bold)) continue;
            if (pass == 1 && !sameFamily) continue;
            if (pass == 2 && requireFamily) continue;
            if (Exists(p.path)) return FontFile{p.path, 0, p.family};
        }
    return std::nullopt;
}

// The character is ignored here. The first pass lists the files of the asked weight and the second
// the remaining ones, so another weight is still offered as a last resort.
std::vector<FontFile> Covering(uint32_t, bool bold) {
    std::vector<FontFile> out;
    for (int pass = 0; pass < 2; ++pass)
        for (const Packaged& p : kPackaged)
            if ((p.bold == bold) == (pass == 0) && Exists(p.path)) out.push_back({p.path, 0, p.family});
    return out;
}

#else

namespace {
bool Ready() {
    // The static runs FcInit once, on first use, and a failure is remembered rather than retried.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}
}  // namespace

std::optional<FontFile> Match(const std::string& pattern, bool requireFamily) {
    if (!Ready()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    // The requested families must be read before FcConfigSubstitute, which adds substitute
    // families to the pattern; read afterwards, a fallback font would pass for the one asked for.
    std::vector<std::string> wanted;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(pat, FC_FAMILY, i, &s) == FcResultMatch; ++i)
        wanted.push_back(Lower(reinterpret_cast<const char*>(s)));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return std::nullopt;
    bool familyOk = !requireFamily;
    std::string family;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
        const std::string got = reinterpret_cast<const char*>(s);
        if (i == 0) family = got;
        // A font can list several family names, so a match on any of them counts, while the first
        // is the one reported.
        if (std::find(wanted.begin(), wanted.end(), Lower(got)) != wanted.end()) familyOk = true;
    }
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index, family};
    }
    FcPatternDestroy(match);
    return found;
}

std::vector<FontFile> Covering(uint32_t cp, bool bold) {
    std::vector<FontFile> out;
    if (!Ready()) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "sans-serif:bold" : "sans-serif"));
    if (!pat) return out;
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no characters beyond those earlier in the order.
    FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
    FcPatternDestroy(pat);
    FcCharSetDestroy(wanted);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* cs = nullptr;
        // The charset only steers the sort, so fonts without the character can still be in the set
        // and are dropped here.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, cp)) continue;
        FcChar8* file = nullptr;
        int index = 0;
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        out.push_back({reinterpret_cast<const char*>(file), index, family ? reinterpret_cast<const char*>(family) : ""});
    }
    if (set) FcFontSetDestroy(set);
    return out;
}

#endif

}  // namespace engine::font_sources
