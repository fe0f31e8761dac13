#pragma once
// The current language, its texts and its font, for the whole run. A change loads the language's
// texts from "Tarvo/Localisation/Data/<name>", picks its font from the fonts asset and tells every
// label through OnLanguageChanged. Nothing is stored: each run chooses its language again.
#include <memory>
#include <optional>
#include <string>

#include "engine/events/Event.h"
#include "lib/Localisation/LanguageType.h"
#include "lib/Localisation/LocalisationAssets.h"

namespace Tarvo::Localisation {

class LocalisationSingleton {
public:
    LocalisationSingleton() = delete;

    // Raised after every successful change, a change to the current language included.
    static inline engine::OwnedEvent<LocalisationSingleton, LanguageType> OnLanguageChanged;

    static LanguageType Language() { return _language; }
    // The current language's font; "" until the first successful change.
    static const std::string& Font() { return _font; }

    // The desktop's language; Unknown for one the game has no texts for, and for Chinese that
    // names neither script.
    static LanguageType GetSystemLanguage();

    static bool SetLanguage(LanguageType language) { return ChangeLanguage(language); }
    // True when the language's texts were loaded and it is now current. On false the previous
    // texts are gone all the same (no text is available until a change succeeds); the language,
    // the font and the labels stay as they were. A missing texts file says nothing; a broken one
    // logs one error naming the file and the entry.
    static bool ChangeLanguage(LanguageType language);

    // The current language's text for `id`; nothing for an unknown id or when no texts are loaded.
    static std::optional<std::string> GetText(const std::string& id) { return FetchTextById(_dataAsset.get(), id); }
    static std::optional<std::string> FetchTextById(const DataAsset* asset, const std::string& id);
    // The text for `id` that goes with the number `count`: a language's data may hold, beside
    // "id", the forms "id#one", "id#few" and "id#many" its grammar needs ("1 ход", "2 хода",
    // "5 ходов"); "id" itself is the form of every other number.
    static std::optional<std::string> GetText(const std::string& id, long long count);
    // The plural form of `count` in `language`: "one", "few", "many" or "other".
    static const char* PluralCategory(LanguageType language, long long count);
    // The first override for `language`, else the default font. Without a fonts asset (it could
    // not be read) the font stays as it is.
    static std::string FetchFontByLanguage(LanguageType language);

    // Back to the state of a fresh run: English, no texts, no font, no fonts asset, no
    // subscribers. For tests, which run many games in one process.
    static void ResetState();

private:
    static inline LanguageType _language = LanguageType::English;
    static inline std::string _font;
    static inline std::shared_ptr<const FontsAsset> _fontsAsset;
    static inline std::shared_ptr<const DataAsset> _dataAsset;
    static inline bool _fontsAssetFailed = false;  // its error has been logged
};

}  // namespace Tarvo::Localisation
