#pragma once
// The language the player's desktop is set to, read the way a desktop program reads it: the
// locale of messages from LC_ALL, else LC_MESSAGES, else LANG; when that locale is a real one
// (not "C" or "POSIX"), the first usable entry of the priority list LANGUAGE ("de:en") comes
// first. Chinese is told apart by its region or script: zh_CN, zh_SG and zh_Hans are simplified,
// zh_TW, zh_HK, zh_MO and zh_Hant traditional, and a bare "zh" is plain Chinese, naming neither.
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Unknown,
    Arabic,
    Chinese,  // the script is not known
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

// "German", "ChineseSimplified", …
const char* SystemLanguageName(SystemLanguage language);

// One locale name ("de_DE.UTF-8", "pt-BR", "zh_Hant_TW", "ja"); Unknown for "C", "POSIX", ""
// and languages not listed above.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language given by environment variables read through `get` (null for an unset variable).
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& get);

// The desktop's language (from the process environment), or the override when one is set.
SystemLanguage GetSystemLanguage();
// Stands in for the desktop's language for the rest of the run (a command-line choice); nullopt
// goes back to the environment.
void SetSystemLanguageOverride(std::optional<SystemLanguage> language);

}  // namespace engine
