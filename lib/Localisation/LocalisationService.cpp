/*
 * Puts a fallback to _defaultLanguage on top of LocalisationSingleton and turns a lacking text
 * into an empty string. The service stores no current language of its own: Language() reports what
 * the singleton holds, which may differ from the language last asked for.
 */
#include "lib/Localisation/LocalisationService.h"

#include "lib/Localisation/LocalisationSingleton.h"
#include "presentation/Debug.h"

using Tarvo::Localisation::LanguageType;
using Tarvo::Localisation::LocalisationSingleton;

void LocalisationService::Init() {
    LanguageType language = LocalisationSingleton::GetSystemLanguage();
    Debug::Log(Tarvo::Localisation::LanguageTypeName(language));
    // Replaced after logging, so the log still shows "Unknown" when the desktop's language has no
    // counterpart.
    if (language == LanguageType::Unknown) language = _defaultLanguage;
    if (!LocalisationSingleton::SetLanguage(language)) LocalisationSingleton::SetLanguage(_defaultLanguage);
}

void LocalisationService::SetLanguage(LanguageType language) {
    if (!LocalisationSingleton::SetLanguage(language)) LocalisationSingleton::SetLanguage(_defaultLanguage);
}

std::string LocalisationService::GetText(const std::string& id) const {
    return LocalisationSingleton::GetText(id).value_or(std::string());
}

LanguageType LocalisationService::Language() const { return LocalisationSingleton::Language(); }
