#pragma once
// Stand-ins for the services not built yet, so that every slot of Services answers until the real
// service is built. Each keeps the state its interface exposes and otherwise does nothing: nothing
// is baked or played.
#include <string>

#include "core/Services/ILocalisationService.h"
#include "core/Services/INavigationService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class NavigationServiceStandIn : public engine::ComponentT<NavigationServiceStandIn>, public INavigationService {
public:
    static inline ServiceSlot<INavigationService>& Instance = ServiceSlot<INavigationService>::Slot;

    engine::EventSource<>& OnBaked() override { return _onBaked; }
    void Bake() override {}

protected:
    void OnCreate() override { Instance = this; }

private:
    engine::OwnedEvent<NavigationServiceStandIn> _onBaked;
};

class LocalisationServiceStandIn : public engine::ComponentT<LocalisationServiceStandIn>,
                                   public ILocalisationService {
public:
    static inline ServiceSlot<ILocalisationService>& Instance = ServiceSlot<ILocalisationService>::Slot;

    // Texts are not loaded yet: a label shows its id.
    void SetLanguage(Tarvo::Localisation::LanguageType language) override { _language = language; }
    std::string GetText(const std::string& id) const override { return id; }
    Tarvo::Localisation::LanguageType Language() const override { return _language; }

protected:
    void OnCreate() override { Instance = this; }

private:
    Tarvo::Localisation::LanguageType _language{};  // English
};
