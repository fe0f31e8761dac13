/*
 * Converts between LanguageType values, their names and JSON. One table of names, indexed by the
 * enum's number, serves both directions. Parsing a name ignores case, while reading JSON wants the
 * exact spelling that ToJson writes.
 */
#include "lib/Localisation/LanguageType.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace Tarvo::Localisation {

namespace {

// The order must follow the enum: index 4 holds "ChineseSimplified" because that value is 4. A new
// language needs its name at its own index and a larger LANGUAGE_TYPE_COUNT; too few names would
// leave null pointers at the end.
constexpr const char* kNames[LANGUAGE_TYPE_COUNT] = {
    "English", "French",  "Japanese", "Korean",  "ChineseSimplified", "ChineseTraditional", "German",
    "Portuguese", "Spanish", "Turkish", "Russian", "Italian",          "Ukrainian",          "Unknown",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values other than EOF, and a
    // plain char above 127 can be negative.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const char* LanguageTypeName(LanguageType language) {
    const auto i = static_cast<int32_t>(language);
    return i >= 0 && i < LANGUAGE_TYPE_COUNT ? kNames[i] : kNames[static_cast<int>(LanguageType::Unknown)];
}

std::optional<LanguageType> ParseLanguageType(std::string_view name) {
    for (int i = 0; i < LANGUAGE_TYPE_COUNT; ++i)
        if (SameIgnoringCase(name, kNames[i])) return static_cast<LanguageType>(i);
    return std::nullopt;
}

bool FromJson(const nlohmann::json& j, LanguageType& out, std::string& why) {
    if (j.is_string()) {
        // Names are matched exactly here: the data is written by us, and a slip should show.
        const std::string& name = j.get_ref<const std::string&>();
        for (int i = 0; i < LANGUAGE_TYPE_COUNT; ++i)
            if (name == kNames[i]) {
                out = static_cast<LanguageType>(i);
                return true;
            }
        why = "\"" + name + "\" is not a language (English, French, Japanese, Korean, ChineseSimplified, "
              "ChineseTraditional, German, Portuguese, Spanish, Turkish, Russian, Italian, Ukrainian, Unknown)";
        return false;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        // The range is checked before narrowing, so 4294967296 is refused instead of wrapping to
        // 0. 4 gives ChineseSimplified; 14 is refused.
        if (v >= 0 && v < LANGUAGE_TYPE_COUNT) {
            out = static_cast<LanguageType>(v);
            return true;
        }
        why = "language number " + std::to_string(v) + " is out of range 0 to " + std::to_string(LANGUAGE_TYPE_COUNT - 1);
        return false;
    }
    // A number with a fraction part, even 4.0, ends here too, as JSON holds it as a float.
    why = "expected a language name";
    return false;
}

nlohmann::json ToJson(const LanguageType& language) { return LanguageTypeName(language); }

}  // namespace Tarvo::Localisation
