/*
 * Holds the current language with its texts and font, and changes them together. ChangeLanguage
 * loads the font table when first needed, reads the new texts, picks the font and then raises
 * OnLanguageChanged, whose listeners fetch their texts again. GetText tries a plural form of an id
 * before the plain id. The state is static and lasts until ResetState.
 */
#include "lib/Localisation/LocalisationSingleton.h"

#include "engine/core/SystemLanguage.h"
#include "presentation/Debug.h"
#include "engine/resources/Resources.h"
#include "lib/Localisation/LocalisationConstants.h"

namespace Tarvo::Localisation {

LanguageType LocalisationSingleton::GetSystemLanguage() {
    using engine::SystemLanguage;
    // Mapped name by name, so the two enums need not share their numbering. Languages not listed
    // become Unknown, which LocalisationService replaces with its default.
    switch (engine::GetSystemLanguage()) {
        case SystemLanguage::English: return LanguageType::English;
        case SystemLanguage::French: return LanguageType::French;
        case SystemLanguage::German: return LanguageType::German;
        case SystemLanguage::Italian: return LanguageType::Italian;
        case SystemLanguage::Japanese: return LanguageType::Japanese;
        case SystemLanguage::Korean: return LanguageType::Korean;
        case SystemLanguage::Portuguese: return LanguageType::Portuguese;
        case SystemLanguage::Russian: return LanguageType::Russian;
        case SystemLanguage::Spanish: return LanguageType::Spanish;
        case SystemLanguage::Turkish: return LanguageType::Turkish;
        case SystemLanguage::Ukrainian: return LanguageType::Ukrainian;
        case SystemLanguage::ChineseSimplified: return LanguageType::ChineseSimplified;
        case SystemLanguage::ChineseTraditional: return LanguageType::ChineseTraditional;
        default: return LanguageType::Unknown;
    }
}

bool LocalisationSingleton::ChangeLanguage(LanguageType language) {
    // Tried once until ResetState: success leaves the pointer set, failure sets the flag. A
    // failure here does not stop the language change.
    if (!_fontsAsset && !_fontsAssetFailed) {
        const std::string name = std::string(LocalisationConstants::RESOURCES_ROOT_PATH) + LocalisationConstants::FONTS_ASSET;
        auto fonts = std::make_shared<FontsAsset>();
        std::string error;
        if (engine::LoadResource(name, *fonts, error)) {
            _fontsAsset = std::move(fonts);
        } else {
            // Once: every later change would only repeat it.
            _fontsAssetFailed = true;
            Debug::LogError(error + "; labels keep the fonts they have");
        }
    }
    // The old texts go before the new ones are read, so two languages are never held at once.
    _dataAsset.reset();
    // German gives "Tarvo/Localisation/Data/German".
    const std::string name = std::string(LocalisationConstants::RESOURCES_DATA_PATH) + LanguageTypeName(language);
    auto data = std::make_shared<DataAsset>();
    std::string error, warning;
    const LoadResult result = LoadDataAsset(name, *data, error, warning);
    if (result == LoadResult::Broken) Debug::LogError(error);
    // A Missing file fails without a log line; a Broken one has been logged above. Either way
    // _language and _font keep their old values while the old texts are already gone, so GetText
    // finds nothing until a later change succeeds.
    if (result != LoadResult::Loaded) return false;
    if (!warning.empty()) Debug::LogWarning(warning);
    _dataAsset = std::move(data);
    _language = language;
    _font = FetchFontByLanguage(language);
    // Must come last: listeners such as BaseLocalisationComponent fetch their text during this
    // call and need the new texts in place.
    OnLanguageChanged.Raise(language);
    return true;
}

std::optional<std::string> LocalisationSingleton::FetchTextById(const DataAsset* asset, const std::string& id) {
    if (!asset) return std::nullopt;
    return asset->GetContentById(id);
}

std::optional<std::string> LocalisationSingleton::GetText(const std::string& id, long long count) {
    if (!_dataAsset) return std::nullopt;
    const std::string category = PluralCategory(_language, count);
    // "other" has no suffixed form and goes straight to the plain id. In English, "coins" with
    // count 1 looks for "coins#one" and falls back to "coins"; count 5 reads "coins" at once.
    if (category != "other")
        if (auto form = _dataAsset->GetContentById(id + "#" + category)) return form;
    return _dataAsset->GetContentById(id);
}

const char* LocalisationSingleton::PluralCategory(LanguageType language, long long count) {
    // The sign does not matter: -1 takes the same form as 1.
    const long long n = count < 0 ? -count : count;
    switch (language) {
        case LanguageType::Russian:
        case LanguageType::Ukrainian:
            // 1, 21 and 101 are "one"; 11 and 111 are not, because their last two digits are 11.
            if (n % 10 == 1 && n % 100 != 11) return "one";
            // 2 to 4 and 22 are "few", but 12 to 14 and 112 fall through to "many", as do 0, 5 and
            // 11.
            if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "few";
            return "many";
        case LanguageType::French:
        case LanguageType::Portuguese:
            return n <= 1 ? "one" : "other";  // "0 coup", "1 coup", "2 coups"
        case LanguageType::Japanese:
        case LanguageType::Korean:
        case LanguageType::ChineseSimplified:
        case LanguageType::ChineseTraditional:
            return "other";  // nouns do not change with the number
        default:
            return n == 1 ? "one" : "other";
    }
}

// Without a font table the current font stays. The first override for the language wins, even when
// its Asset is empty; DefaultAsset serves languages that have no override.
std::string LocalisationSingleton::FetchFontByLanguage(LanguageType language) {
    if (!_fontsAsset) return _font;
    for (const FontOverride& o : _fontsAsset->Overrides)
        if (o.Language == language) return o.Asset;
    return _fontsAsset->DefaultAsset;
}

// Listeners are dropped as well, so components that already exist hear no later change unless they
// subscribe again. Clearing the failure flag lets the next change try the font table anew.
void LocalisationSingleton::ResetState() {
    _language = LanguageType::English;
    _font.clear();
    _fontsAsset.reset();
    _dataAsset.reset();
    _fontsAssetFailed = false;
    OnLanguageChanged.Clear();
}

}  // namespace Tarvo::Localisation
