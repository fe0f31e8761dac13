/*
 * Turns locale names into a SystemLanguage and picks the player's language from the environment.
 * GetSystemLanguage answers with the override if one is set, and otherwise passes getenv to
 * SystemLanguageFromEnvironment, which chooses the variable to believe and hands single names to
 * SystemLanguageFromLocale. That splits a name into lower-case parts and looks the first one up in
 * kLanguages, while the later parts serve only to tell the Chinese scripts apart. The override is
 * the one piece of state kept between calls.
 */
#include "engine/core/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine {

namespace {

// One code per row, so a language with several codes has several rows; they must carry the same
// name, as SystemLanguageName takes the first row that matches.
struct Entry {
    const char* code;  // ISO 639 code, lower case
    SystemLanguage language;
    const char* name;
};

// Norwegian has three codes in use (nb, nn, no); Hebrew an old one (iw), Indonesian too (in).
constexpr Entry kLanguages[] = {
    {"ar", SystemLanguage::Arabic, "Arabic"},         {"zh", SystemLanguage::Chinese, "Chinese"},
    {"cs", SystemLanguage::Czech, "Czech"},           {"da", SystemLanguage::Danish, "Danish"},
    {"nl", SystemLanguage::Dutch, "Dutch"},           {"en", SystemLanguage::English, "English"},
    {"fi", SystemLanguage::Finnish, "Finnish"},       {"fr", SystemLanguage::French, "French"},
    {"de", SystemLanguage::German, "German"},         {"el", SystemLanguage::Greek, "Greek"},
    {"he", SystemLanguage::Hebrew, "Hebrew"},         {"iw", SystemLanguage::Hebrew, "Hebrew"},
    {"hu", SystemLanguage::Hungarian, "Hungarian"},   {"id", SystemLanguage::Indonesian, "Indonesian"},
    {"in", SystemLanguage::Indonesian, "Indonesian"}, {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},     {"ko", SystemLanguage::Korean, "Korean"},
    {"nb", SystemLanguage::Norwegian, "Norwegian"},   {"nn", SystemLanguage::Norwegian, "Norwegian"},
    {"no", SystemLanguage::Norwegian, "Norwegian"},   {"pl", SystemLanguage::Polish, "Polish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"}, {"ro", SystemLanguage::Romanian, "Romanian"},
    {"ru", SystemLanguage::Russian, "Russian"},       {"es", SystemLanguage::Spanish, "Spanish"},
    {"sv", SystemLanguage::Swedish, "Swedish"},       {"th", SystemLanguage::Thai, "Thai"},
    {"tr", SystemLanguage::Turkish, "Turkish"},       {"uk", SystemLanguage::Ukrainian, "Ukrainian"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "zh_Hant_TW.UTF-8@stroke" -> {"zh", "hant", "tw"}: the parts before the codeset and modifier.
std::vector<std::string> Parts(std::string_view locale) {
    const size_t cut = locale.find_first_of(".@");
    const std::string_view base = locale.substr(0, cut);
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes base.size(), so an empty name still gives one empty part and callers may
    // read parts[0] unchecked.
    while (start <= base.size()) {
        const size_t sep = base.find_first_of("_-", start);
        const size_t end = sep == std::string_view::npos ? base.size() : sep;
        parts.push_back(Lower(base.substr(start, end - start)));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return parts;
}

// The first telling part wins, so a script outranks the region after it: "zh_Hant_CN" is
// traditional, because "hant" is met before "cn".
SystemLanguage ChineseOf(const std::vector<std::string>& parts) {
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "hans" || p == "cn" || p == "sg") return SystemLanguage::ChineseSimplified;
        if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::Chinese;
}

// The codeset is cut off first, so "C.UTF-8" counts as plain too.
bool IsPlainLocale(std::string_view locale) {
    const std::string base = Lower(locale.substr(0, locale.find_first_of(".@")));
    return base.empty() || base == "c" || base == "posix";
}

std::optional<SystemLanguage>& Override() {
    static std::optional<SystemLanguage> value;
    return value;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown: return "Unknown";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        default: break;
    }
    // The two Chinese scripts are answered above because the table has a row only for plain
    // Chinese.
    for (const Entry& e : kLanguages)
        if (e.language == language) return e.name;
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    if (IsPlainLocale(locale)) return SystemLanguage::Unknown;
    const std::vector<std::string> parts = Parts(locale);
    for (const Entry& e : kLanguages) {
        if (parts[0] != e.code) continue;
        return e.language == SystemLanguage::Chinese ? ChineseOf(parts) : e.language;
    }
    return SystemLanguage::Unknown;
}

// A variable set to an empty string counts as unset. The views point into the strings `get`
// returned, so those must stay valid through its later calls.
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& get) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = get(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = value(name);
        if (!locale.empty()) break;
    }
    // A program left in the plain "C" locale speaks no language, whatever LANGUAGE lists.
    if (IsPlainLocale(locale)) return SystemLanguage::Unknown;
    std::string_view list = value("LANGUAGE");
    // Entries that name no known language are passed over: with LANG=fr_FR and LANGUAGE="xx:de"
    // the answer is German, and with LANGUAGE="xx" it falls back to French.
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        const SystemLanguage l = SystemLanguageFromLocale(entry);
        if (l != SystemLanguage::Unknown) return l;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return SystemLanguageFromLocale(locale);
}

SystemLanguage GetSystemLanguage() {
    // Tests whether an override is present, not its value, so an override of Unknown also hides
    // the environment.
    if (Override()) return *Override();
    return SystemLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

void SetSystemLanguageOverride(std::optional<SystemLanguage> language) { Override() = language; }

}  // namespace engine
