#pragma once
// The game's language service: at its first frame it takes the desktop's language (logged by
// name), or the editor's default language when the game has no texts for that one, and changes
// to it; a language whose texts cannot be loaded gives way to the default language at once.
#include <string>

#include "core/Services/ILocalisationService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "lib/Localisation/LanguageType.h"

class LocalisationService : public engine::ComponentT<LocalisationService>, public ILocalisationService {
public:
    static inline ServiceSlot<ILocalisationService>& Instance = ServiceSlot<ILocalisationService>::Slot;

    Tarvo::Localisation::LanguageType _defaultLanguage = Tarvo::Localisation::LanguageType::English;

    void SetLanguage(Tarvo::Localisation::LanguageType language) override;
    // "" for an id the current texts lack.
    std::string GetText(const std::string& id) const override;
    Tarvo::Localisation::LanguageType Language() const override;

protected:
    void OnCreate() override { Instance = this; }
    void OnStart() override { Init(); }

private:
    void Init();
};
